/*
 * Ties field-name strings to RigAppearance members through member pointers, so renaming a member
 * in C++ leaves its string unchanged.
 */
#include "platform/rendering/RigAppearance.h"

namespace rescue {

void RigAppearance::Describe(Fields<RigAppearance>& f) {
  f.Field("skinColor", &RigAppearance::skinColor)
      .Field("legsColor", &RigAppearance::legsColor)
      .Field("shoesColor", &RigAppearance::shoesColor)
      .Field("weapon", &RigAppearance::weapon)
      .Field("weaponColor", &RigAppearance::weaponColor);
}

}  // namespace rescue
