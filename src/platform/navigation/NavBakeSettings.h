#pragma once
#include <string>
#include <vector>

#include "platform/fields/Json.h"

namespace rescue {

// How a navigation mesh is baked. Defaults suit characters about 0.5 m wide and 1.8 m tall.
struct NavBakeSettings {
  float cellSize = 0.2f;    // horizontal voxel size (m)
  float cellHeight = 0.1f;    // vertical voxel size (m)
  float agentRadius = 0.25f;  // clearance kept from walls and obstacles (m)
  float agentHeight = 1.8f;   // headroom needed to walk under something (m)
  float agentClimb = 0.4f;    // highest step walked up (m)
  float agentSlope = 45.0f;   // steepest walkable slope (degrees)

  // Reads a scene file's "navigation" settings. Missing keys keep their defaults; a bad or unknown
  // key keeps the default and adds a message to `problems`.
  static NavBakeSettings FromJson(const Json& j, std::vector<std::string>& problems);
  bool operator==(const NavBakeSettings&) const = default;
};

}  // namespace rescue
