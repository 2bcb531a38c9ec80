/*
 * Boxes up the world's solid, live colliders for a mesh bake, dropping those too far out before
 * sorting the rest into ground and obstacles.
 */
#include "platform/navigation/NavSceneGeometry.h"

#include <cmath>

#include "platform/core/MathUtil.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"

namespace rescue {

namespace {

NavBox BoxHolding(const ColliderShape& s) {
  switch (s.kind) {
    case ColliderShape::Kind::Box:
      return {s.centre, s.halfExtents, s.rotation};
    case ColliderShape::Kind::Sphere:
      return {s.centre, {s.radius, s.radius, s.radius}, {}};
    case ColliderShape::Kind::Capsule: {
      Vec3 half{s.radius, s.radius, s.radius};
      // The round ends add to the segment: radius 0.5 and half segment 1 give 1.5 along the axis.
      half[s.axis] += s.halfSegment;
      return {s.centre, half, s.rotation};
    }
  }
  return {};
}

}  // namespace

// Adding the half diagonal covers every rotation without computing corners: half size (3, 4, 0) at
// x = -10 reaches 15.
bool ReachesInsideWorld(const NavBox& b) {
  float reach = b.halfSize.Magnitude();
  return InsideWorld({std::fabs(b.centre.x) + reach, std::fabs(b.centre.y) + reach, std::fabs(b.centre.z) + reach});
}

NavGeometry GatherNavGeometry(const World& world, std::string* farOwner) {
  NavGeometry g;
  const Physics* physics = world.Service<Physics>();
  // Empty geometry makes Rebake clear the mesh.
  if (!physics) return g;
  for (const Collider* c : physics->colliders()) {
    if (!c->isLive() || c->isTrigger) continue;
    const SceneObject& o = c->object();
    if (!ReachesInsideWorld(BoxHolding(c->worldShape()))) {
      // Text already in the string is kept, so pass it empty.
      if (farOwner && farOwner->empty()) *farOwner = o.name();
      continue;
    }
    // Tested before isStatic, so moving ground counts too.
    if (o.CompareTag("Ground")) {
      g.ground.push_back(BoxHolding(c->worldShape()));
    } else if (c->isStatic() && !o.GetInParent<NavAgent>()) {
      g.obstacles.push_back(BoxHolding(c->worldShape()));
    }
  }
  return g;
}

}  // namespace rescue
