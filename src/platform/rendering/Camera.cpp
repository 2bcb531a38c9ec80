/*
 * Works out what a camera sees: frustum() builds six inward-facing world planes from the object's
 * pose and the lens fields, and the Frustum tests measure signed distances to them.
 * WorldToScreenPoint projects single points with the same limits on angle and aspect, but without
 * near and far planes. Both read only position and rotation, not the object's scale.
 */
#include "platform/rendering/Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace rescue {

void Camera::Describe(Fields<Camera>& f) {
  f.Field("fieldOfView", &Camera::fieldOfView)
      .Field("near", &Camera::nearClip)
      .Field("far", &Camera::farClip)
      .Field("aspect", &Camera::aspect);
}

Camera* Camera::main(const World& world) {
  SceneObject* o = world.FindWithTag("MainCamera");
  if (!o) return nullptr;
  Camera* c = o->Get<Camera>();
  // Only the one object found is asked: if its camera is disabled, no other is tried.
  return c && c->enabled() ? c : nullptr;
}

Frustum Camera::frustum() const {
  const Transform& t = transform();
  const Vec3 p = t.position();
  const Quat q = t.rotation();
  const Vec3 f = q * Vec3::Forward(), r = q * Vec3::Right(), u = q * Vec3::Up();
  const float halfV = std::clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180.0f;
  const float tanV = std::tan(halfV);
  const float tanH = tanV * std::max(aspect, 1e-3f);
  // Keeps near above zero and far beyond near, whatever the fields say: 0 and 0 become 0.0001 and
  // 0.0011.
  const float n = std::max(nearClip, 1e-4f), fa = std::max(farClip, n + 1e-3f);

  auto through = [&](Vec3 normal) {  // a side plane through the eye
    Vec3 nn = normal.Normalized();
    return Plane{nn, -Dot(nn, p)};
  };
  Frustum out;
  out.planes[0] = {f, -Dot(f, p + f * n)};
  out.planes[1] = {-f, Dot(f, p + f * fa)};
  // Left-handed: the left plane's inward normal leans toward +right.
  out.planes[2] = through(r + f * tanH);   // left
  out.planes[3] = through(-r + f * tanH);  // right
  out.planes[4] = through(u + f * tanV);   // bottom
  out.planes[5] = through(-u + f * tanV);  // top
  return out;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Transform& t = transform();
  const Vec3 local = t.rotation().Inverse() * (world - t.position());
  const float tanV = std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180.0f);
  const float tanH = tanV * std::max(aspect, 1e-3f);
  // Keeps the division finite for a point level with the eye; the z returned is still the real
  // one.
  const float z = std::abs(local.z) > 1e-6f ? local.z : 1e-6f;
  // At 60 degrees, a point 10 m ahead and 5.77 m up gives ny = 1, the top edge at 1600.
  const float nx = local.x / (z * tanH), ny = local.y / (z * tanV);
  return {(nx * 0.5f + 0.5f) * 828.0f, (ny * 0.5f + 0.5f) * 1600.0f, local.z};
}

bool Frustum::Intersects(Vec3 center, const std::array<Vec3, 3>& axes, Vec3 h) const {
  float clearance;
  return Intersects(center, axes, h, clearance);
}

bool Frustum::Intersects(Vec3 center, const std::array<Vec3, 3>& axes, Vec3 h, float& clearance) const {
  // The box's reach toward a plane is never negative, so a centre on the inner side settles that
  // plane without it: most boxes in view are decided by six dot products.
  clearance = std::numeric_limits<float>::infinity();
  auto least = [&clearance](float v) {
    if (v < clearance || v != v) clearance = v;  // a NaN, once in, stays
  };
  for (const Plane& pl : planes) {
    const float dist = pl.Distance(center);
    if (dist >= 0) {
      // The reach is left out here, so the clearance may come out too small, which errs towards
      // testing again.
      least(dist);
      continue;
    }
    float reach = std::abs(Dot(pl.normal, axes[0])) * h.x + std::abs(Dot(pl.normal, axes[1])) * h.y +
                  std::abs(Dot(pl.normal, axes[2])) * h.z;
    if (dist < -reach) {
      // With dist -5 and reach 2, the box must come 3 m nearer before this plane stops rejecting
      // it.
      clearance = -reach - dist;
      return false;
    }
    least(dist + reach);
  }
  return true;
}

bool Frustum::Contains(Vec3 point) const {
  for (const Plane& pl : planes)
    if (pl.Distance(point) < 0) return false;
  return true;
}

}  // namespace rescue
