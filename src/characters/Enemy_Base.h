#pragma once
#include <vector>

#include "characters/Character.h"
#include "platform/core/Color.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"

namespace rescue {

class ParticleEffect;
class RigidBody;
class NavAgent;
class Canvas;
class Slider;
class Image;
class TextLabel;
class SceneObject;
class PlayerController;
class CharacterAnimation;
class HealthScript;
class SFXManager;

// Base of every guard: stands until its dungeon fight starts, charges, claims a band member (the
// hero only when the band is empty), runs at it and strikes on its own cadence.
class Enemy_Base : public Character {
 public:
  bool canPick = false;
  Ref<HealthScript> health;
  Ref<Slider> healthbarSlider;
  Ref<Image> healthbarColorImg;
  Ref<SceneObject> rootMesh;
  Ref<ParticleEffect> deathParticle;
  Ref<SceneObject> chosenEnemy;
  bool canMoveToEngagePoint = false;
  float playerAttackRange = 1.5f;
  Ref<Canvas> playerCanvas;
  Ref<PlayerController> player;
  Ref<NavAgent> navAgent;
  Ref<CharacterAnimation> animator;
  Ref<SFXManager> sfx;

 protected:
  bool canAttack = false;

 public:
  Ref<ParticleEffect> walkParticle;
  float offsetToAttack = 1.5f;
  float damageRate = 1;

 private:
  float damageTimer = 0;

 public:
  float damageAmount = 5;

 protected:
  Ref<HealthScript> h;

 public:
  Ref<SFXManager> swordSfx;
  Ref<RigidBody> rb;

  // The attack routine (it deals the blows).
  virtual Routine TakeDamage();
  void OnFrame() override;
  void Die() override;
  virtual Routine GoToEngagePoint();
  virtual void ChooseTarget();

  void Engage();
  void SetHealthbar(float val, Color color) override;
  ChooseCharacter team() const override { return ChooseCharacter::ENEMY; }
  HealthScript* OwnHealth() const override;
  void PlaySwordSFX();

  void OnFirstFrame() override;

  template <class T>
  static void DescribeBase(Fields<T>& f);

 protected:
  Enemy_Base() = default;
  // The every-frame step; the boss also halts its agent outright on arrival.
  void StepTowardTarget(bool haltOnArrival);
  // Death: out of the fight's list, body and canvas hidden, one gauge step. Returns how many
  // entries of the list were this enemy.
  int DropOutOfFight();
};

template <class T>
void Enemy_Base::DescribeBase(Fields<T>& f) {
  using E = Enemy_Base;
  f.Field("isAlive", &E::isAlive)
      .Field("canPick", &E::canPick)
      .Field("health", &E::health)
      .Field("healthbarSlider", &E::healthbarSlider)
      .Field("healthbarColorImg", &E::healthbarColorImg)
      .Field("rootMesh", &E::rootMesh)
      .Field("deathParticle", &E::deathParticle)
      .Field("chosenEnemy", &E::chosenEnemy)
      .Field("canMoveToEngagePoint", &E::canMoveToEngagePoint)
      .Field("playerAttackRange", &E::playerAttackRange)
      .Field("playerCanvas", &E::playerCanvas)
      .Field("player", &E::player)
      .Field("navAgent", &E::navAgent)
      .Field("animator", &E::animator)
      .Field("sfx", &E::sfx)
      .Field("canAttack", &E::canAttack)
      .Field("walkParticle", &E::walkParticle)
      .Field("offsetToAttack", &E::offsetToAttack)
      .Field("damageRate", &E::damageRate)
      .Field("damageTimer", &E::damageTimer)
      .Field("damageAmount", &E::damageAmount)
      .Field("h", &E::h)
      .Field("swordSfx", &E::swordSfx)
      .Field("rb", &E::rb)
      .Field("emoteImg", &E::emoteImg)
      .Field("emoteText", &E::emoteText)
      .Field("emotesData", &E::emotesData)
      .Operation("TakeDamage", &E::TakeDamage)
      .Operation("Die", &E::Die)
      .Operation("GoToEngagePoint", &E::GoToEngagePoint)
      .Operation("ChooseTarget", &E::ChooseTarget)
      .Operation("Engage", &E::Engage)
      .Operation("PlaySwordSFX", &E::PlaySwordSFX);
}

}  // namespace rescue
