#include "platform/cameras/GroupFraming.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/MathUtil.h"
#include "platform/scene/SceneObject.h"

namespace rescue {

void GroupFraming::Describe(Fields<GroupFraming>& f) {
  f.Field("safeMin", &GroupFraming::safeMin)
      .Field("safeMax", &GroupFraming::safeMax)
      .Field("minDistance", &GroupFraming::minDistance)
      .Field("smoothTime", &GroupFraming::smoothTime)
      .ReadOnly("hasGroup", &GroupFraming::hasGroup)
      .ReadOnly("framing", &GroupFraming::framing);
}

void GroupFraming::SetGroup(std::vector<Target> targets, Quat rotation) {
  targets_ = std::move(targets);
  rotation_ = rotation.Normalized();
  hasGroup_ = true;
}

void GroupFraming::ClearGroup() {
  targets_.clear();
  hasGroup_ = false;
}

// In the camera's frame a point q is on screen between the shares l and r when
// l·t·(q.z − c.z) ≤ q.x − c.x ≤ r·t·(q.z − c.z), t being the tangent of half the view. Both bounds on
// c.x are linear in c.z, so the nearest c.z that fits every point and the centred c.x follow directly;
// the same holds for y.
bool GroupFraming::Solve(const std::vector<Vec3>& points, Quat rotation, float fieldOfView, float aspect, Vec2 safeMin,
                         Vec2 safeMax, float minDistance, Vec3& position) {
  if (points.empty()) return false;
  const float tanV = std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180.0f);
  const float tanH = tanV * std::max(aspect, 1e-3f);
  const Quat inverse = rotation.Inverse();
  // Shares of the screen as -1..1, kept apart so the solution stays finite.
  const float xl = std::clamp(2 * safeMin.x - 1, -1.0f, 0.98f), xr = std::clamp(2 * safeMax.x - 1, xl + 0.02f, 1.0f);
  const float yb = std::clamp(2 * safeMin.y - 1, -1.0f, 0.98f), yt = std::clamp(2 * safeMax.y - 1, yb + 0.02f, 1.0f);
  constexpr float kBig = std::numeric_limits<float>::max();
  float ax = -kBig, bx = kBig, ay = -kBig, by = kBig, nearest = kBig;
  for (const Vec3& p : points) {
    const Vec3 q = inverse * p;
    ax = std::max(ax, q.x - xr * tanH * q.z);
    bx = std::min(bx, q.x - xl * tanH * q.z);
    ay = std::max(ay, q.y - yt * tanV * q.z);
    by = std::min(by, q.y - yb * tanV * q.z);
    nearest = std::min(nearest, q.z);
  }
  const float cz = std::min({(bx - ax) / ((xr - xl) * tanH), (by - ay) / ((yt - yb) * tanV), nearest - minDistance});
  const float cx = 0.5f * ((ax + xr * tanH * cz) + (bx + xl * tanH * cz));
  const float cy = 0.5f * ((ay + yt * tanV * cz) + (by + yb * tanV * cz));
  position = rotation * Vec3{cx, cy, cz};
  return true;
}

void GroupFraming::Shape(float dt, float aspect, bool continuous, CameraState& view) {
  if (!hasGroup_ && !active_) return;
  if (hasGroup_) {
    points_.clear();
    for (const Target& t : targets_) {
      SceneObject* o = t.object.get();
      if (!o || !o->activeInHierarchy()) continue;
      const Vec3 feet = o->transform().position();
      points_.push_back(feet + Vec3{0, t.base, 0});
      points_.push_back(feet + Vec3{0, t.height, 0});
    }
    // With nobody left to frame the last goal holds until the group is cleared.
    Vec3 goal;
    if (Solve(points_, rotation_, view.fieldOfView, aspect, safeMin, safeMax, minDistance, goal)) {
      goal_ = goal;
      hasGoal_ = true;
    }
  }
  const bool toGroup = hasGroup_ && hasGoal_;
  if (hasGroup_ && !hasGoal_) return;
  const Vec3 goalPosition = toGroup ? goal_ : view.position;
  const Quat goalRotation = toGroup ? rotation_ : view.rotation;
  if (!active_) {
    // From the view the camera has now, so taking up a group is as smooth as letting it go.
    pose_ = view;
    velocity_ = {};
    active_ = true;
  }
  if (!continuous || smoothTime <= 0) {
    pose_.position = goalPosition;
    pose_.rotation = goalRotation;
    velocity_ = {};
  } else {
    pose_.position = SmoothDamp(pose_.position, goalPosition, velocity_, smoothTime, dt);
    // The same time scale for the turn: about 1% of the gap left after twice the smoothing time.
    pose_.rotation = Quat::Slerp(pose_.rotation, goalRotation, 1 - std::exp(-2.3f * std::max(0.0f, dt) / smoothTime));
  }
  pose_.fieldOfView = view.fieldOfView;
  if (!toGroup && (pose_.position - view.position).SqrMagnitude() < 1e-4f && Quat::Angle(pose_.rotation, view.rotation) < 0.05f) {
    active_ = false;  // back on the camera's own view
    return;
  }
  view.position = pose_.position;
  view.rotation = pose_.rotation;
}

}  // namespace rescue
