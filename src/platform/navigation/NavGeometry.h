#pragma once
#include <vector>

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

namespace rescue {

// A solid box in world space: what the baker sees of a collider.
struct NavBox {
  Vec3 centre;
  Vec3 halfSize{0.5f, 0.5f, 0.5f};
  Quat rotation;
};

// What a navigation mesh is baked from: the walkable ground and the solids that cut holes in it.
struct NavGeometry {
  std::vector<NavBox> ground;
  std::vector<NavBox> obstacles;
};

}  // namespace rescue
