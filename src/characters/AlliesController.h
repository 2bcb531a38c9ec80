#pragma once
#include <string>
#include <vector>

#include "characters/Character.h"
#include "platform/core/Color.h"
#include "platform/core/Vec3.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"

namespace rescue {

class ParticleEffect;
class RigidBody;
class CapsuleCollider;
class NavAgent;
class Canvas;
class Slider;
class Image;
class TextLabel;
class SceneObject;
class PlayerController;
class CharacterAnimation;
class HealthScript;
class Enemy_Base;
struct RandomPositions;
class SFXManager;

// A band member from cage to reward point: freed by its wave, walks to the hero, takes a follower
// slot and rides with him, fights in dungeons, and finally lines up on the reward track.
class AlliesController : public Character {
 public:
  bool isPrisoner = false;
  Ref<ParticleEffect> walkParticle;
  Ref<ParticleEffect> runParticle;
  Ref<ParticleEffect> deathParticle;
  Ref<ParticleEffect> heartParticle;
  Ref<SceneObject> rootMesh;
  bool firstTimeToFollow = true;
  bool canRun = false;
  bool canExit = false;
  Ref<RandomPositions> standingPosition;
  bool prisonerReachPlayer = true;
  bool canfollow = false;
  Ref<RigidBody> rb;
  bool activeAllyInHall = false;
  Ref<CapsuleCollider> capsulCollider;
  float damageRate = 1;
  float attackRange = 0;
  float damageAmount = 1;
  bool canAttack = false;
  bool canMoveToEngagePoint = false;
  bool canPickForAttack = true;
  Ref<PlayerController> player;
  Ref<CharacterAnimation> anim;
  Ref<NavAgent> navAgent;
  Ref<HealthScript> healthScript;
  Ref<Enemy_Base> chosenEnemy;
  Ref<Canvas> playerCanvas;
  Ref<Slider> healthbarSlider;
  Ref<Image> healthbarColorImg;
  Ref<SFXManager> happySfx;

 private:
  bool canPlayHappySfx = true;

 public:
  Vec3 EndPosition{};
  int EndPositionIndex = 0;
  bool isLevelEnded = false;
  bool freezeAllies = false;
  bool isInDungeon = false;
  Vec3 rewardPos{};
  Color rpColor;

 private:
  Vec3 reachToPlayer{};

 public:
  // --- following
  void Move();
  void MoveToQueue(bool canMoveToQueue);
  void ChooseRandomPosToFollow();
  void PrisonersWalkToPlayer();
  void HeartParticle();
  void PlayRunParticles(bool isRunning);
  void StopRunParticles();
  void CheckEndPosiotion(Vec3 pos, int index);
  void ChangeAllyToReward();

  // --- fighting
  void Engage();
  Routine GoToEngagePoint();
  void ChooseTarget();
  Routine TakeDamage();
  void Die() override;
  void PlaySwordSFX();
  void SetHealthbar(float val, Color color) override;
  ChooseCharacter team() const override { return ChooseCharacter::ALLIES; }
  HealthScript* OwnHealth() const override;

  // --- traps
  // Knocked out of the band by a trap: stands where it is, gives up its slot, and the members behind
  // it close up.
  void LeaveBandOnTrap();

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  static void Describe(Fields<AlliesController>& f);

 private:
  void ExitDungeon();
  void ArrivalOfFreedPrisoner();
  void RemoveFromWavePrisoners();
  bool WavePrisonersEmpty() const;
  void Cheer();
};

}  // namespace rescue
