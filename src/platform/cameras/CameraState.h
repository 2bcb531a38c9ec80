#pragma once
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

namespace rescue {

// A view: where a virtual camera or a blend of two puts the main camera.
struct CameraState {
  Vec3 position;
  Quat rotation;
  float fieldOfView = 60;
};

CameraState MixCameraStates(const CameraState& a, const CameraState& b, float t);
// Ease-in-out over 0..1 (slow start, slow end).
float EaseInOut(float t);

}  // namespace rescue
