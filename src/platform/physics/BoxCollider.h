/*
 * A box's local size, which worldShape() scales and shapeInputs() reports with axis 0, as a box
 * has no chosen axis.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace rescue {

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};  // local, before the object's scale

  ColliderShape worldShape() const override;
  ShapeInputs shapeInputs() const override { return {centre, size, 0}; }

  static void Describe(Fields<BoxCollider>& f) {
    DescribeCommon(f);
    f.Field("size", &BoxCollider::size);
  }
};

}  // namespace rescue
