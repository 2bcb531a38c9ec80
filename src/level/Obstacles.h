#pragma once
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"

namespace rescue {

class Animator;
class LegacyAnimation;
class ParticleEffect;
class MeshRenderer;
class SFXManager;
class Collider;

// A corridor trap. Its first touch by the hero or an ally hurts one band member (the hero only when
// he has no band) and springs it; after that it is spent for the rest of the level.
class Obstacles : public Component {
 public:
  Ref<Animator> animator;

 private:
  Ref<LegacyAnimation> animation;

 public:
  std::vector<Ref<ParticleEffect>> particles;
  Ref<MeshRenderer> trapRenderer;

 private:
  Ref<SFXManager> sfx;
  bool canDamage = true;
  bool trapIsVisible = false;

 public:
  // Traps this close to the hero along the level's axis shake the view and sound.
  static constexpr float kNearDistance = 30;
  static constexpr float kShakeDuration = 0.5f;
  static constexpr float kShakeMagnitude = 2.5f;

  void OnCreate() override;
  void OnVisible() override;
  void OnInvisible() override;
  void OnTriggerContact(Collider& other) override;

  void ShakeOnTraps();
  void PlayObstacleSound();
  void Activate(bool active);
  void Activate() { Activate(true); }

  bool armed() const { return canDamage; }

  static void Describe(Fields<Obstacles>& f);

 private:
  bool HeroIsNear() const;
  // The trap has hurt someone: it springs, shakes the view and is spent.
  void Spring();
};

}  // namespace rescue
