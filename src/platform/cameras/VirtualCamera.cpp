/*
 * Computes a camera's view once a frame by running optional stages over its transform, and gives
 * each camera the raise number that settles ties. UpdateState first follows, then aims, writing
 * both results to the transform, and then copies them into state_, where group framing and noise
 * change only the published view. Because the transform stays free of shake, damping can read last
 * frame's pose back from it. That works only if UpdateState runs every frame; after a gap the
 * camera snaps to its goal. The stage pointers come from a scan that stages() repeats when the
 * world's component generation changes.
 */
#include "platform/cameras/VirtualCamera.h"

#include <atomic>
#include <algorithm>
#include <cmath>

#include "platform/cameras/CameraService.h"
#include "platform/cameras/GroupFraming.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rescue {

namespace {

constexpr float kDeg = 180.0f / 3.14159265f;

// Ties between equal priorities go to the latest raise; one counter for the process keeps the order
// total without any world bookkeeping.
std::atomic<uint64_t> gRaiseCounter{0};

// Maps an angle to -180 up to but not including 180, so a difference of headings takes the short
// way round: 350 - 10 = 340 becomes -20. fmod keeps the sign of its input, hence the extra turn
// for negative values.
float WrapDegrees(float a) {
  a = std::fmod(a + 180.0f, 360.0f);
  if (a < 0) a += 360.0f;
  return a - 180.0f;
}

// Share of a gap left after dt with damping time `damping` (about 1% left after `damping` seconds).
float Remaining(float damping, float dt) {
  // Zero damping closes the gap at once, even in a frame with no time. With damping set, such a
  // frame leaves the whole gap.
  if (damping <= 0 || dt <= 0) return dt <= 0 && damping > 0 ? 1.0f : 0.0f;
  return std::exp(-4.6f * dt / damping);
}

// Smooth noise in -1..1: a hash at whole steps, eased in between.
float Hash(uint64_t seed, int64_t i) {
  uint64_t x = seed ^ (static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull);
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ull;
  x ^= x >> 33;
  // The top 24 bits fit a float exactly; dividing by 2^23 gives 0 up to 2, and the subtraction
  // centres that on zero.
  return static_cast<float>(x >> 40) / static_cast<float>(1ull << 23) - 1.0f;
}

float SmoothNoise(uint64_t seed, double t) {
  double f = std::floor(t);
  float k = static_cast<float>(t - f);
  // The curve is flat at both ends, so the noise passes each whole step without a kink; k = 0.25
  // becomes about 0.156.
  k = k * k * (3 - 2 * k);
  int64_t i = static_cast<int64_t>(f);
  float a = Hash(seed, i), b = Hash(seed, i + 1);
  return a + (b - a) * k;
}

}  // namespace

// ---------------------------------------------------------------- VirtualCamera

void VirtualCamera::Describe(Fields<VirtualCamera>& f) {
  f.Property("priority", &VirtualCamera::priority, &VirtualCamera::SetPriority)
      .Field("follow", &VirtualCamera::follow)
      .Field("lookAt", &VirtualCamera::lookAt)
      .Field("fieldOfView", &VirtualCamera::fieldOfView)
      .ReadOnly("isLive", &VirtualCamera::isLive);
}

// Counting before storing makes the first raise 1, above the 0 of a camera never raised.
void VirtualCamera::Raise() { raiseOrder_ = ++gRaiseCounter; }

void VirtualCamera::SetPriority(int priority) {
  priority_ = priority;
  // Before creation (a scene being loaded) the creation itself counts as the raise.
  if (created()) Raise();
}

void VirtualCamera::OnCreate() {
  Raise();
  if (!registered_) {
    if (auto* s = world().Service<CameraService>()) s->Add(*this);
    registered_ = true;
  }
}

void VirtualCamera::OnShown() { Raise(); }

void VirtualCamera::OnEnabledChanged() {
  if (enabled()) Raise();
}

CameraStages CameraStages::Of(const SceneObject& object) {
  CameraStages s;
  for (const auto& c : object.components()) {
    // A destroyed component can still be in the list, and must not take the slot of a live one of
    // the same kind.
    if (c->destroyed()) continue;
    if (!s.body) s.body = dynamic_cast<FollowTransposer*>(c.get());
    if (!s.aim) s.aim = dynamic_cast<AimComposer*>(c.get());
    if (!s.noise) s.noise = dynamic_cast<CameraNoise*>(c.get());
    if (!s.group) s.group = dynamic_cast<GroupFraming*>(c.get());
  }
  return s;
}

const CameraStages& VirtualCamera::stages() {
  const uint64_t generation = world().componentGeneration();
  // The cached stages are raw pointers, so they may be used only while the generation they were
  // found at still holds.
  if (stagesGeneration_ != generation) {
    stages_ = CameraStages::Of(object());
    stagesGeneration_ = generation;
  }
  return stages_;
}

void VirtualCamera::UpdateState(float dt, float aspect, const CameraStages& stages) {
  const uint64_t frame = world().clock().frameCount();
  // Damping needs last frame's view; a camera that was not running starts where its goal is.
  const bool continuous = updatedOnce_ && lastFrame_ + 1 == frame;
  Transform& t = transform();

  Vec3 position = t.position();
  if (auto* body = stages.body; body && body->isActiveAndEnabled() && follow) {
    const Transform& target = follow->transform();
    Vec3 offset = body->followOffset;
    if (body->binding == FollowBinding::LockToTargetWithWorldUp) {
      Vec3 fwd = target.forward();
      // Only the heading is taken from the target, so its pitch or roll never tilts the offset.
      float yaw = std::atan2(fwd.x, fwd.z) * kDeg;
      offset = Quat::Euler(0, yaw, 0) * offset;
    }
    Vec3 goal = target.position() + offset;
    if (continuous) {
      // The raw (noise-free) position of last frame is the transform's.
      Vec3 from = t.position();
      // Each axis keeps its own share of the gap. From 0 to a goal of 10 with damping 1 and dt
      // 0.1, about 63% remains, so the camera moves to about 3.7.
      for (int i = 0; i < 3; ++i) goal[i] = goal[i] + (from[i] - goal[i]) * Remaining(body->damping[i], dt);
    }
    position = goal;
    t.SetPosition(position);
  }

  Quat rotation = t.rotation();
  if (auto* aim = stages.aim; aim && aim->isActiveAndEnabled() && lookAt) {
    Vec3 dir = lookAt->transform().position() - position;
    float horizontal = std::sqrt(dir.x * dir.x + dir.z * dir.z);
    // With the target at the camera's own position there is no direction to turn to, so the old
    // rotation stays.
    if (dir.SqrMagnitude() > 1e-8f) {
      float goalYaw = std::atan2(dir.x, dir.z) * kDeg;
      float pitch = std::atan2(-dir.y, horizontal) * kDeg;
      float yaw = goalYaw;
      if (continuous) {
        Vec3 fwd = rotation * Vec3::Forward();
        float currentYaw = std::atan2(fwd.x, fwd.z) * kDeg;
        // What is damped is the angle still missing, measured back from the goal, which lets the
        // limit below act on it directly.
        float gap = WrapDegrees(goalYaw - currentYaw) * Remaining(aim->horizontalDamping, dt);
        // Hard edge of the soft zone: the target may lag at most this far off centre.
        float halfV = fieldOfView * 0.5f / kDeg;
        float tanHalfH = std::tan(halfV) * aspect;
        // The zone's share of the half width is converted to an angle through the tangent. At 60
        // degrees, aspect 16:9 and width 0.8 the limit is about 39 degrees; a width of 0 allows no
        // lag.
        float limit = std::atan(std::max(0.0f, aim->softZoneWidth) * tanHalfH) * kDeg;
        gap = std::clamp(gap, -limit, limit);
        yaw = goalYaw - gap;
      }
      rotation = Quat::Euler(pitch, yaw, 0);
      t.SetRotation(rotation);
    }
  }

  // Group framing gets the view before noise is added, so the shake lies on top of the framing.
  state_ = {position, rotation, fieldOfView};
  if (auto* group = stages.group; group && group->isActiveAndEnabled()) group->Shape(dt, aspect, continuous, state_);
  if (auto* noise = stages.noise; noise && noise->isActiveAndEnabled()) {
    Vec3 angles, offset;
    noise->Advance(dt, angles, offset);
    // The unshaken rotation is kept because the offset runs along the camera's own axes and must
    // not be turned by this frame's shake.
    const Quat framed = state_.rotation;
    state_.rotation = (framed * Quat::Euler(angles)).Normalized();
    state_.position = state_.position + framed * offset;
  }
  lastFrame_ = frame;
  updatedOnce_ = true;
}

// ---------------------------------------------------------------- stages

void CameraNoise::Describe(Fields<CameraNoise>& f) {
  f.Field("amplitudeGain", &CameraNoise::amplitudeGain).Field("frequencyGain", &CameraNoise::frequencyGain);
}

void CameraNoise::Advance(float dt, Vec3& angles, Vec3& offset) {
  // Adding up phase, instead of multiplying total time by the gain, lets frequencyGain change
  // without a jump in the noise. Negative time or gain holds it still.
  phase_ += static_cast<double>(std::max(0.0f, dt)) * kHertzPerGain * std::max(0.0f, frequencyGain);
  // The angles use seeds +0 to +2 and the offsets +7 to +9, so the six channels differ.
  const uint64_t seed = 0xC0FFEEull * (creationIndex() + 1);
  float deg = amplitudeGain * kDegreesPerGain, m = amplitudeGain * kMetresPerGain;
  for (int i = 0; i < 3; ++i) {
    // Channels run at slightly different rates so they never move in step.
    double p = phase_ * (1.0 + 0.17 * i);
    angles[i] = deg * SmoothNoise(seed + static_cast<uint64_t>(i), p);
    offset[i] = m * SmoothNoise(seed + 7 + static_cast<uint64_t>(i), p * 1.3);
  }
}

void AimComposer::Describe(Fields<AimComposer>& f) {
  f.Field("horizontalDamping", &AimComposer::horizontalDamping).Field("softZoneWidth", &AimComposer::softZoneWidth);
}

void FollowTransposer::Describe(Fields<FollowTransposer>& f) {
  f.Field("followOffset", &FollowTransposer::followOffset)
      .Field("damping", &FollowTransposer::damping)
      .Field("binding", &FollowTransposer::binding);
}

}  // namespace rescue
