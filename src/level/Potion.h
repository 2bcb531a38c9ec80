#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"

namespace rescue {

class SceneObject;
class ParticleEffect;
class SFXManager;
class Animator;
class Collider;

// A potion on the corridor. The hero picks it up by walking through it: it pops, and counts as one
// coin and one potion of this level.
class Potion : public Component {
 public:
  Ref<SceneObject> mesh;
  Ref<ParticleEffect> explodeParticle;

 private:
  Ref<SFXManager> sfx;

 public:
  // Optional: receives "Bloop" on pickup (the pop itself, drawn beside the hidden body).
  Ref<Animator> popAnimator;

 private:
  bool pickedUp = false;

 public:
  void OnFirstFrame() override;
  void OnTriggerContact(Collider& other) override;

  bool isPickedUp() const { return pickedUp; }

  static void Describe(Fields<Potion>& f);
};

}  // namespace rescue
