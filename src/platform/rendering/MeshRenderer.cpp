/*
 * Keeps a renderer's world box and tells the render service when it may have changed. OnCreate
 * takes a place in the service and watches the transform; from then until OnDestroyed, a change of
 * pose, mesh, size or being shown queues that place through Changed(). The box itself is worked
 * out only when worldBounds() is asked for it.
 */
#include "platform/rendering/MeshRenderer.h"

#include <cmath>
#include <cstring>

#include "platform/rendering/RenderService.h"
#include "platform/scene/World.h"

namespace rescue {

void MeshRenderer::Describe(Fields<MeshRenderer>& f) {
  f.Property("mesh", &MeshRenderer::mesh, &MeshRenderer::SetMesh)
      .Field("color", &MeshRenderer::color)
      .Property("size", &MeshRenderer::size, &MeshRenderer::SetSize)
      .Field("flash", &MeshRenderer::flash)
      .ReadOnly("isVisible", &MeshRenderer::isVisible);
}

void MeshRenderer::OnCreate() {
  if (registered_) return;
  registered_ = true;
  if (auto* s = world().Service<RenderService>()) {
    service_ = s;
    entry_ = s->Add(*this);
    transform().Watch(*this);
  }
}

void MeshRenderer::OnDestroyed() {
  if (!service_) return;
  transform().Unwatch(*this);
  // Queued one last time, so the service looks at the place on its next frame and frees it if the
  // renderer is gone; service_ must still be set here.
  service_->Changed(entry_);
  service_ = nullptr;
}

void MeshRenderer::Changed() {
  if (service_) service_->Changed(entry_);
}

void MeshRenderer::SetMesh(MeshKind mesh) {
  if (mesh == mesh_) return;
  mesh_ = mesh;
  boxStale_ = true;
  Changed();
}

void MeshRenderer::SetSize(Vec3 size) {
  if (size == size_) return;
  size_ = size;
  boxStale_ = true;
  Changed();
}

LocalBounds MeshRenderer::localBounds() const {
  const Vec3 h = size_ * 0.5f;
  switch (mesh_) {
    case MeshKind::Box: return {{}, h};
    case MeshKind::Sphere: return {{}, {h.x, h.x, h.x}};
    case MeshKind::Capsule:
    case MeshKind::Cylinder:
    case MeshKind::Cone: return {{}, {h.x, h.y, h.x}};
    case MeshKind::Plane: return {{}, {h.x, 0, h.z}};
    // Stands on the origin: a height of 2 gives a centre at y 1 and a half height of 1.
    case MeshKind::Rig: return {{0, h.y, 0}, {h.x, h.y, h.x}};
  }
  return {{}, h};
}

const WorldBox& MeshRenderer::worldBounds() const {
  const Transform& t = transform();
  const uint64_t version = t.version();
  if (box_.stamp != 0 && version == boxVersion_ && !boxStale_) return box_;
  const Quat q = t.rotation();
  const Vec3 s = t.lossyScale();
  // A renderer that only moved keeps its axes and extents: only the centre is worked out again.
  if (box_.stamp == 0 || boxStale_ || std::memcmp(&q, &boxRotation_, sizeof(Quat)) != 0 ||
      std::memcmp(&s, &boxScale_, sizeof(Vec3)) != 0) {
    const LocalBounds b = localBounds();
    box_.axes = {q * Vec3::Right(), q * Vec3::Up(), q * Vec3::Forward()};
    // A mirroring scale is negative, but the frustum test needs extents that are not.
    box_.halfExtents = {std::abs(b.extents.x * s.x), std::abs(b.extents.y * s.y), std::abs(b.extents.z * s.z)};
    // As TransformPoint works it out.
    boxOffset_ = q * Scale(s, b.center);
    const Vec3 h = box_.halfExtents;
    // Half extents of 1 turned 45 degrees about y reach 0.707 + 0.707 = 1.414 along x and z.
    for (int i = 0; i < 3; ++i)
      box_.aabbHalfExtents[i] = std::abs(box_.axes[0][i]) * h.x + std::abs(box_.axes[1][i]) * h.y +
                                std::abs(box_.axes[2][i]) * h.z;
    boxRotation_ = q;
    boxScale_ = s;
    ++box_.shape;
  }
  box_.center = t.position() + boxOffset_;
  // Stamp 0 marks a box never worked out, so the first one gets 1.
  ++box_.stamp;
  boxVersion_ = version;
  boxStale_ = false;
  return box_;
}

}  // namespace rescue
