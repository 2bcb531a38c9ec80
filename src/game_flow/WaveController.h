#pragma once
#include <vector>

#include "platform/core/Vec3.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"
#include "platform/loading/TemplateRef.h"

namespace rescue {

class SceneObject;
class Corridor;
class VirtualCamera;
class CameraNoise;
class Enemy_Base;
class AlliesController;
class ParticleEffect;
class Animator;
class TextLabel;
class SFXManager;
class Obstacles;

// One wave of a level: the corridor walk into its dungeon, the way out, its potions, cameras,
// guards, prisoners, gate and effects, and on the last wave the reward track.
class WaveController : public Component {
 public:
  std::vector<Ref<SceneObject>> dungeonEntryPoint;
  std::vector<Ref<SceneObject>> dungeonExitPoints;

  // Scene files may set these; no game code reads them.
  std::vector<Ref<Obstacles>> thisWaveObstacles;

  std::vector<Ref<Corridor>> corridors;
  Ref<VirtualCamera> thisWaveCamera;
  Ref<VirtualCamera> thisWaveEngageCamera;
  Ref<CameraNoise> noise;
  std::vector<Ref<Enemy_Base>> thisWaveEnemies;
  std::vector<Ref<AlliesController>> thisWavePrisoners;
  Ref<ParticleEffect> thisWaveHelpParticle;
  std::vector<Ref<ParticleEffect>> Shulululu;
  Ref<Animator> gateAnim;
  Ref<SFXManager> gateSFX;
  Ref<SceneObject> rewardCanvas;
  Vec3 rewardTextOffset{};
  std::vector<Ref<TextLabel>> rewardText;
  Ref<SceneObject> rewardPointBegin;
  Ref<SceneObject> rewardPointEnd;
  std::vector<TemplateRef> rewardPointPrefab;
  bool isFinished = false;

  void OnCreate() override;
  void OnFirstFrame() override;

  void WaveActivate(bool active);
  void ActiveDungeon();
  void ReleasePrisoners();
  void HelpParticle(bool active);
  Routine ReleaseOnePrisoner();
  Routine PlayShulululu();
  void ShakeCamera(float duration, float magnitude);
  Routine ShakeCameraCor(float duration, float magnitude);

  static void Describe(Fields<WaveController>& f);
};

}  // namespace rescue
