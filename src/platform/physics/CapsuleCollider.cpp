/*
 * Turns local radius, height and direction into a world capsule, given as a radius and an inner
 * half segment.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/SceneObject.h"

namespace rescue {

ColliderShape CapsuleCollider::worldShape() const {
  const Transform& t = transform();
  Vec3 s = t.lossyScale();
  // The direction's value doubles as the index into the scale.
  int axis = static_cast<int>(direction);
  float across = 0;
  for (int i = 0; i < 3; ++i)
    if (i != axis) across = std::max(across, std::fabs(s[i]));
  // The larger cross scale wins, so the section stays round: radius 0.5 at scales 1 and 3 gives
  // 1.5.
  float r = std::fabs(radius) * across;
  float half = std::fabs(height * s[axis]) * 0.5f;
  return ColliderShape::Capsule(t.TransformPoint(centre), t.rotation(), axis, r, half - r);
}

}  // namespace rescue
