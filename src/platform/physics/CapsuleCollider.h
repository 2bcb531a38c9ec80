/*
 * Holds a capsule's local measures; worldShape() scales them, and shapeInputs() reports the same
 * fields so that a change in one can be noticed.
 */
#pragma once
#include "platform/physics/Collider.h"
#include "platform/fields/EnumNames.h"

namespace rescue {

// The values serve as axis indices into the scale and the shape, so they must stay 0, 1 and 2.
enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };
RESCUE_ENUM_NAMES(CapsuleDirection, {CapsuleDirection::X, "X"}, {CapsuleDirection::Y, "Y"},
                  {CapsuleDirection::Z, "Z"})

// A capsule along one local axis; `height` is end to end, caps included.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;
  CapsuleDirection direction = CapsuleDirection::Y;

  ColliderShape worldShape() const override;
  // Radius and height fill the first two dimensions; the third stays 0.
  ShapeInputs shapeInputs() const override { return {centre, {radius, height, 0}, static_cast<int>(direction)}; }

  static void Describe(Fields<CapsuleCollider>& f) {
    DescribeCommon(f);
    f.Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
  }
};

}  // namespace rescue
