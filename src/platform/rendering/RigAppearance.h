#pragma once
#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/fields/Fields.h"

namespace rescue {

// Optional, beside a MeshRenderer drawing the character rig: the colours of the parts the
// renderer's own colour does not cover, and whether the character holds a weapon. Without it the
// rig wears the renderer's colour with default skin, darker legs and no weapon.
class RigAppearance : public Component {
 public:
  static void Describe(Fields<RigAppearance>& f);

  Color skinColor{0.98f, 0.78f, 0.6f, 1};
  Color legsColor{0.22f, 0.22f, 0.3f, 1};
  Color shoesColor{0.15f, 0.1f, 0.08f, 1};
  bool weapon = false;
  Color weaponColor{0.8f, 0.82f, 0.88f, 1};
};

}  // namespace rescue
