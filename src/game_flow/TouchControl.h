#pragma once
#include "platform/scene/Component.h"

namespace rescue {

// The play area: a press makes hero and band run and boosts the attack, a release makes them walk.
class TouchControl : public Component {
 public:
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
};

}  // namespace rescue
