#pragma once
#include "platform/scene/Component.h"

namespace rescue {

// The play area: a press makes hero and band run and boosts the attack, a release makes them walk.
// The keyboard's run keys (the up arrow, W, Enter) and a controller's A or right trigger act as a
// finger on it: every press is a tap, and the band walks again once none is held. They act only
// while the HUD is the open page (or the scene has no pages), as a finger reaches the play area
// only then.
class TouchControl : public Component {
 public:
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnFrame() override;

 private:
  bool holding_ = false;  // a run key or button pressed here is still down
};

}  // namespace rescue
