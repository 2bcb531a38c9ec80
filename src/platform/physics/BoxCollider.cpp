/*
 * Builds the box's solid in world space from its local centre and size and the object's transform.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/scene/SceneObject.h"

namespace rescue {

ColliderShape BoxCollider::worldShape() const {
  const Transform& t = transform();
  Vec3 s = t.lossyScale();
  // fabs keeps a mirrored scale from giving negative halves: size 2 at scale -3 gives 3.
  Vec3 half{std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f, std::fabs(size.z * s.z) * 0.5f};
  return ColliderShape::Box(t.TransformPoint(centre), t.rotation(), half);
}

}  // namespace rescue
