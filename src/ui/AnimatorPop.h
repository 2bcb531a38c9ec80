#pragma once
#include <string>

#include "platform/core/Vec2.h"
#include "platform/scene/Component.h"
#include "platform/fields/Fields.h"

namespace rescue {

// Swells a UI element while its animator plays a state (the win page's potion "Bloop", the armed
// super-power button's "Ready" loop): UI elements are placed by their rect, so an animation meant
// for one shows through its size. A disabled animator leaves the element at rest.
class AnimatorPop : public Component {
 public:
  std::string state = "Bloop";
  float grow = 0.4f;  // share of the size added at the height of the swell

  void OnCreate() override;
  void OnAfterFrame() override;

  static void Describe(Fields<AnimatorPop>& f);

 private:
  Vec2 baseSize_{};
  bool haveBase_ = false;
};

}  // namespace rescue
