#pragma once
#include <algorithm>

#include "platform/core/Vec3.h"

namespace rescue {

inline float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance);
// Critically damped spring toward target; velocity is the caller's state.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = 1e30f);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed = 1e30f);
inline bool Approximately(Vec3 a, Vec3 b) { return (a - b).SqrMagnitude() < 1e-10f; }

// How far from the origin anything may stand (m, on each axis). Past it the physics and
// navigation libraries lose their precision and stall or crash, so scene files are held to it
// and points from game code are clamped to it before those libraries see them.
constexpr float kWorldBound = 100000.0f;
// False for NaN too.
inline bool InsideWorld(Vec3 p) {
  auto in = [](float v) { return v >= -kWorldBound && v <= kWorldBound; };
  return in(p.x) && in(p.y) && in(p.z);
}
// NaN goes to 0.
inline Vec3 ClampToWorld(Vec3 p) {
  auto c = [](float v) { return v == v ? std::clamp(v, -kWorldBound, kWorldBound) : 0.0f; };
  return {c(p.x), c(p.y), c(p.z)};
}

}  // namespace rescue
