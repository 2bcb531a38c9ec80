#pragma once
#include <string_view>
#include <vector>

#include "characters/HealthbarColorsConfig.h"
#include "game_flow/TapBoost.h"
#include "platform/core/Vec3.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"

namespace rescue {

class SceneObject;
class PlayerController;
class WaveController;
class AlliesController;
class Enemy_Base;
class Character;
class MeshRenderer;
class VirtualCamera;
class RigidBody;
class Enemy_Boss;
class UiRect;

// The level's one manager: waves, band, enemies being fought, the super-power gauge, the tap boost,
// the reward track and the end-of-level flags. Everything else reaches it through `instance` and
// reads or writes these fields directly.
class GameManager : public Component {
 public:
  static Ref<GameManager> instance;

  float attackSpeedBoostTimer = TapBoost::kSeconds;  // seconds of tap boost left (TapBoost)
  bool debugger = false;
  Ref<PlayerController> player;
  Ref<SceneObject> mainCameraObj;
  int superPowerProgress = 0;
  std::vector<Ref<WaveController>> waves;
  int thisLevelPotionCount = 0;
  int thisLevelPotionAchivedCount = 0;  // spelt as scene files and probe paths name it
  int currentWaveIndex = 0;
  Ref<WaveController> currentWave;
  std::vector<Ref<AlliesController>> allies;
  std::vector<Ref<Enemy_Base>> enemyList;
  bool GameIsOnStream = false;
  std::vector<Ref<SceneObject>> rewardPoints;
  std::vector<Ref<SceneObject>> rewardPointParticles;
  std::vector<Ref<SceneObject>> rewardPointOldQuad;

  // Scene files may set these; no game code reads them.
  std::vector<Ref<MeshRenderer>> rewardPointRenderer;
  bool canShowAttackText = false;
  std::vector<HealthbarColorsConfig> healthbarColors;

  Ref<VirtualCamera> rewardPointCamera;
  bool isLevelEnded = false;
  bool canEnd = false;
  Ref<VirtualCamera> bossCamera;
  bool isBossplayed = false;  // spelt as scene files and probe paths name it
  int thisLevelAlliesCount = 0;
  int level2Xp = 15;
  float levelUpFactor = 1.33f;
  // The multiplier the hero reached on the reward track (the number on his point's label, 2 for "x2");
  // 0 until he stands on it. The win page shows it.
  int reachedMultiplier = 0;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  // --- level lifecycle
  void StartLevel();
  void StartWave();
  void CheckLevelEnded();
  void StartEndLevelCor(float delay, bool loose);
  Routine EndLevelCor(float delay, bool loose);
  void DebugLog(std::string_view header, std::string_view details, bool isError);
  // true: full lock; false: rotation lock.
  void FreezePosition(bool active, Ref<RigidBody> rb);
  // true: lane lock (only X free); false: rotation lock.
  void FreezePositionZ(Ref<RigidBody> rb, bool freezeZ);

  // --- hold-to-run and tap input
  void MouseHolded();  // spelt as scripts call it (GameManager.MouseHolded)
  void MouseReleased();
  void RiseAttackSpeedOnTap();
  // A press while the hero is hitting pops a floating attack text from the pool.
  void ShowAttacktext();
  Routine ActiveAttackPlus(Ref<UiRect> rectTransform);

  // --- dungeon fight, end of a wave, formation, traps
  void EngageInDungeon();
  void StartEndWaveCor();
  void ExitDungeon();
  Routine EndWaveCor();
  Routine EndWaveCorForAllies();
  void ResetFollowQueue();
  void OnCollisionWithObstacles(Ref<PlayerController> player);
  void OnCollisionWithObstacles(Ref<AlliesController> ally);

  // --- damage, rage and the super-power gauge
  // A blow of the hero or an ally on any character: ten times its authored amount.
  void TakeDamage(Ref<Character> target, float damageAmount);
  void Rage(bool r);
  void CheckSuperPowerActivate();

  // --- the boss wave's intro
  Routine BossIntro();
  // The last guard of the second-to-last wave, empty when that is not a boss.
  Ref<Enemy_Boss> BossOfTheLevel() const;

  // --- reward track
  void InstantiateRewardPoint();

  static void Describe(Fields<GameManager>& f);

 private:
  Vec3 mouseOffset{-414, -800, 0};  // places the floating attack text over the pointer
};

}  // namespace rescue
