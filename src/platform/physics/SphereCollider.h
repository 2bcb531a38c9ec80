#pragma once
#include "platform/physics/Collider.h"

namespace rescue {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  // scaled by the largest axis of the object's scale

  ColliderShape worldShape() const override;

  static void Describe(Fields<SphereCollider>& f) {
    DescribeCommon(f);
    f.Field("radius", &SphereCollider::radius);
  }
};

}  // namespace rescue
