#pragma once
#include <memory>
#include <vector>

#include "characters/Character.h"
#include "characters/RandomPositions.h"
#include "platform/core/Color.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"

namespace rescue {

class SceneObject;
class ParticleEffect;
class RigidBody;
class NavAgent;
class CharacterAnimation;
class HealthScript;
class Enemy_Base;
class VirtualCamera;
class CameraNoise;
class AimComposer;
class FollowTransposer;
class Canvas;
class Slider;
class Image;
class TextLabel;
class AlliesController;
class SFXManager;

// The hero: walks the waypoints of the current wave on his own, carries the follower slot grid,
// fights in dungeons and ends the level on the reward track.
class PlayerController : public Character {
 public:
  Vec3 alliesFollowOffset{};  // x and z place the slot grid; y is ignored

 private:
  float currentAlliesFollowOffsetX = 0;

 public:
  Ref<ParticleEffect> walkParticle;
  Ref<ParticleEffect> runParticle;
  Ref<ParticleEffect> deathParticle;
  Ref<ParticleEffect> chargeParticle;
  Ref<ParticleEffect> AttackParticle;  // sparks on each of his hits
  Ref<ParticleEffect> superPowerParticle;  // the blast ring of the super power
  Ref<SceneObject> rootMesh;
  float normalSpeed = 0;          // m/s
  float runSpeed = 0;             // m/s
  float ChangeSpeedLerpTime = 1;  // share of the way one speed change goes (clamped to 0..1)

  // Scene files may set these; no game code reads them.
  float speedFactor = 1;
  bool isLevelEnded = false;

  float speed = 0;                // m/s, current
  bool canRun = false;
  Ref<RigidBody> rb;
  Ref<NavAgent> navAgent;
  int currentWayPointIndex = 0;
  Ref<CharacterAnimation> anim;
  Ref<HealthScript> healthScript;
  Ref<Enemy_Base> chosenEnemy;
  bool canMoveToEngagePoint = false;
  bool canPickForAttack = true;
  bool canExit = false;
  std::vector<std::unique_ptr<RandomPositions>> randomPositionForAllies;
  float damageRate = 1;

 private:
  float damageTimer = 0;

 public:
  float attackRange = 0;
  float damageAmount = 0;
  bool canAttack = false;
  Ref<SFXManager> SwordSFX;
  Ref<SFXManager> chargeSfx;
  Ref<SFXManager> ShululuSFX;
  Ref<SFXManager> Death;
  Ref<SFXManager> superPowerFirstPart;
  Ref<SFXManager> superPowerSecondPart;
  Ref<SFXManager> PeopleCheereUp;
  Ref<VirtualCamera> vistarigCamera;
  Ref<CameraNoise> noise;
  Ref<AimComposer> aim;
  Ref<FollowTransposer> body;
  float aimHorizontalDamping = 0;
  float aimSoftZoneWidth = 0;
  Vec3 bodyFollowOfset{};

 private:
  Ref<VirtualCamera> current;
  bool canChangeZoom = false;

 public:
  float OverlapRadius = 5.0f;
  float SuperPowerDamageAmount = 20.0f;

 private:
  int enemyLayer = 0;

 public:
  Ref<Canvas> playerCanvas;
  Ref<Slider> healthbarSlider;
  Ref<Image> healthbarColorImg;
  bool isWaitingForEnd = false;

 private:
  Ref<AlliesController> chosenAllyForReward;

 public:
  int columns = 1;
  float spaceBetweenAllies = 1;
  Vec3 rewPos{};
  int rewIndexForPlayer = 0;

 private:
  bool canGoToRewardPoint = false;

 public:
  bool canDoRewardPoint = true;
  Ref<SceneObject> sunShine;

 private:
  int posNumber = 0;

 public:
  Ref<SceneObject> followPosParent;
  bool canChangeCamVariable = false;

 private:
  float velocity = 0;

 public:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  // --- walking and slots
  void ChangeSpeed(float currentSpeed, float secondSpeed);
  void PlayRunParticles(bool isRunning);
  void StopRunParticles();
  void PlayParticle(Ref<ParticleEffect> particleName);
  void CheckDistanceToPoint(Vec3 pos);
  void SetRandomPosition();
  void GetRandomPositions();

  // --- sounds
  void PlaySwordSFX();
  void PlayShululuSFX();
  void PlaySuperPowerFirstPart();
  void PlaySuperPowerSecondPart();
  void PlayPeopleCheereUp();

  // --- combat
  void Engage();
  Routine GoToEngagePoint();
  void ChooseTarget();
  Routine TakeDamage();
  void ExitDungeon();
  void ExecuteSuperPower();
  Routine SuperPowerCoru();
  void ShakeOnTraps(float duration, float magnitude);
  Routine ShakeOnTrapsCor(float duration, float magnitude);

  // --- cameras
  void ChangeCamera(Ref<VirtualCamera> active);
  void ShakeCamera();
  void ChangeCamVariable(Ref<VirtualCamera> cam);
  Routine ChangeCameraSetting(Ref<VirtualCamera> active);

  // --- the reward run at the end of the level
  void CheckRewards();
  Routine PlayerInRewardPoint();
  void CheckDistanceToRewardPoint();
  void GoToRewardPoint();
  void DestroyLastStandingPos(RandomPositions* randomPosition);

  // --- health
  void Die() override;
  void SetHealthbar(float val, Color color) override;
  ChooseCharacter team() const override { return ChooseCharacter::PALYER; }
  HealthScript* OwnHealth() const override;

  static void Describe(Fields<PlayerController>& f);

 private:
  Vec2 CalcPosition(int index) const;
  void Move();
  void CloseInOnTarget();
  void AttackStep();
};

}  // namespace rescue
