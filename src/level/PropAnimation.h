#pragma once
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scenes/EnumNames.h"
#include "platform/scenes/Fields.h"

namespace rescue {

class Animator;
class SceneObject;

// How a prop's parts move for its animator's states: spikes that shoot up when the trap is
// "Active", a pendulum blade that swings (wildly when "Active"), a potion that bobs and, on
// "Bloop", bursts into a bubble that swells and vanishes.
enum class PropMotion { Spikes, Swing, Bob };
RESCUE_ENUM_NAMES(PropMotion, {PropMotion::Spikes, "Spikes"}, {PropMotion::Swing, "Swing"}, {PropMotion::Bob, "Bob"})

// Props have no rig, so their animator's clips are played here on plain transforms, in game time.
class PropAnimation : public Component {
 public:
  Ref<Animator> animator;
  PropMotion motion = PropMotion::Bob;
  Ref<SceneObject> target;     // the part that moves
  Ref<SceneObject> popTarget;  // Bob: the bubble shown while "Bloop" plays

  void OnFirstFrame() override;
  void OnFrame() override;

  static void Describe(Fields<PropAnimation>& f);

 private:
  Vec3 base_{};
  float phase_ = 0;
};

}  // namespace rescue
