#pragma once
#include <array>

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

namespace rescue {

// An axis-aligned box in world space.
struct Bounds {
  Vec3 min, max;
  bool Intersects(const Bounds& o, float slack = 0) const {
    return min.x <= o.max.x + slack && o.min.x <= max.x + slack && min.y <= o.max.y + slack &&
           o.min.y <= max.y + slack && min.z <= o.max.z + slack && o.min.z <= max.z + slack;
  }
  Vec3 centre() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

// A collider's solid in world space (scale already applied): a box, a sphere or a capsule.
// The exact tests here serve trigger contacts and sphere overlaps; navigation baking reads the
// same values.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule };

  Kind kind = Kind::Sphere;
  Vec3 centre;            // world
  Quat rotation;          // world; the box's axes, the capsule's axis
  Vec3 halfExtents;       // box
  float radius = 0;       // sphere, capsule
  float halfSegment = 0;  // capsule: half the length of the inner segment (height / 2 - radius)
  int axis = 1;           // capsule: local axis 0 = x, 1 = y, 2 = z

  static ColliderShape Box(Vec3 centre, Quat rotation, Vec3 halfExtents);
  static ColliderShape Sphere(Vec3 centre, float radius);
  static ColliderShape Capsule(Vec3 centre, Quat rotation, int axis, float radius, float halfSegment);

  // Capsule: the ends of the inner segment (the centre twice for a sphere).
  Vec3 SegmentStart() const;
  Vec3 SegmentEnd() const;

  Bounds WorldBounds() const;
  // The eight corners of the oriented box that holds the shape (the box itself for a box).
  std::array<Vec3, 8> Corners() const;
  // Distance from a point to the surface, 0 when the point is inside.
  float DistanceTo(Vec3 point) const;
  // True when the two solids touch or overlap (within `tolerance` metres).
  bool Overlaps(const ColliderShape& other, float tolerance = 1e-4f) const;
  bool TouchesSphere(Vec3 centre, float radius, float tolerance = 1e-4f) const {
    return DistanceTo(centre) <= radius + tolerance;
  }
};

}  // namespace rescue
