#pragma once
#include "platform/navigation/NavGeometry.h"

namespace rescue {

class World;

// What the world's colliders give the baker: every solid, live collider of an object tagged
// "Ground" is ground; every other static solid collider is an obstacle, except those of objects
// with a navigation agent (an agent's body never cuts the mesh under it). Spheres and capsules go
// in as the boxes that hold them.
NavGeometry GatherNavGeometry(const World& world);

}  // namespace rescue
