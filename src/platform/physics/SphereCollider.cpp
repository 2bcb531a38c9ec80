/*
 * Gives the sphere its world shape, taking sizes without their sign: radius 0.5 under scale (1,
 * -3, 2) becomes 1.5.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/SceneObject.h"

namespace rescue {

ColliderShape SphereCollider::worldShape() const {
  const Transform& t = transform();
  Vec3 s = t.lossyScale();
  float k = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  return ColliderShape::Sphere(t.TransformPoint(centre), std::fabs(radius) * k);
}

}  // namespace rescue
