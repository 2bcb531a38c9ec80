#pragma once
#include <cmath>

#include "platform/core/Vec3.h"

namespace rescue {

// Reach and arrival tests between characters: x and z compared separately, strictly; height ignored.
inline bool WithinOnGround(Vec3 a, Vec3 b, float d) {
  return std::fabs(a.x - b.x) < d && std::fabs(a.z - b.z) < d;
}

}  // namespace rescue
