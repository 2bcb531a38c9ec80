#pragma once
#include "platform/physics/Collider.h"

namespace rescue {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  // scaled by the largest axis of the object's scale

  ColliderShape worldShape() const override;
  ShapeInputs shapeInputs() const override { return {centre, {radius, 0, 0}, 0}; }

  static void Describe(Fields<SphereCollider>& f) {
    DescribeCommon(f);
    f.Field("radius", &SphereCollider::radius);
  }
};

}  // namespace rescue
