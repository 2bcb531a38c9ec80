#pragma once
#include <array>

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/fields/Fields.h"

namespace rescue {

class World;

// A plane n·p + d = 0 with n pointing into the frustum.
struct Plane {
  Vec3 normal;
  float d = 0;
  float Distance(Vec3 p) const { return Dot(normal, p) + d; }
  bool operator==(const Plane&) const = default;
};

// The six planes of a perspective view (near, far, left, right, bottom, top).
struct Frustum {
  std::array<Plane, 6> planes;
  // A box with centre c, unit axes and half extents (none negative); false only when it lies wholly
  // outside one plane.
  bool Intersects(Vec3 center, const std::array<Vec3, 3>& axes, Vec3 halfExtents) const;
  // The same answer, and how far it was from the other one: the box would have to come at least
  // this many metres nearer a plane (or farther past it) for the answer to turn. NaN if a value was.
  bool Intersects(Vec3 center, const std::array<Vec3, 3>& axes, Vec3 halfExtents, float& clearance) const;
  bool Contains(Vec3 point) const;
  bool operator==(const Frustum&) const = default;
};

// A perspective camera; the one on the object tagged "MainCamera" is the view of the game.
class Camera : public Component {
 public:
  static void Describe(Fields<Camera>& f);

  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  float aspect = 828.0f / 1600.0f;  // width over height of the logical screen

  Frustum frustum() const;
  // Logical screen pixels (828 x 1600, origin bottom-left) in x and y, metres in front of the camera in z
  // (negative behind it, where x and y mean nothing).
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // The enabled camera on the first active object tagged "MainCamera", or null.
  static Camera* main(const World& world);
};

}  // namespace rescue
