#pragma once
#include "platform/core/Color.h"
#include "platform/core/Vec3.h"

namespace rescue {

// One world-space line segment for a debug overlay.
struct NavDebugLine {
  Vec3 from;
  Vec3 to;
  Color color;
};

}  // namespace rescue
