/*
 * Mixes two camera views by a weight clamped to 0..1; easing is separate, so callers ease the
 * weight first.
 */
#include "platform/cameras/CameraState.h"

#include "platform/core/MathUtil.h"

namespace rescue {

float EaseInOut(float t) {
  t = Clamp01(t);
  return t * t * (3 - 2 * t);
}

CameraState MixCameraStates(const CameraState& a, const CameraState& b, float t) {
  t = Clamp01(t);
  return {Lerp(a.position, b.position, t), Quat::Slerp(a.rotation, b.rotation, t), Lerp(a.fieldOfView, b.fieldOfView, t)};
}

}  // namespace rescue
