#pragma once
#include <string>
#include "platform/navigation/NavGeometry.h"

namespace rescue {

class World;

// What the world's colliders give the baker: every solid, live collider of an object tagged
// "Ground" is ground; every other static solid collider is an obstacle, except those of objects
// with a navigation agent (an agent's body never cuts the mesh under it). Spheres and capsules go
// in as the boxes that hold them.
// Every corner of the box within the world's bound (false for NaN).
bool ReachesInsideWorld(const NavBox& box);
// A collider reaching past the world's bound is left out, and the first such object's name goes to
// `farOwner` when given.
NavGeometry GatherNavGeometry(const World& world, std::string* farOwner = nullptr);

}  // namespace rescue
