#include "platform/rendering/MeshRenderer.h"

#include "platform/rendering/RenderService.h"
#include "platform/scene/World.h"

namespace rescue {

void MeshRenderer::Describe(Fields<MeshRenderer>& f) {
  f.Field("mesh", &MeshRenderer::mesh)
      .Field("color", &MeshRenderer::color)
      .Field("size", &MeshRenderer::size)
      .Field("flash", &MeshRenderer::flash)
      .ReadOnly("isVisible", &MeshRenderer::isVisible);
}

void MeshRenderer::OnCreate() {
  if (registered_) return;
  if (auto* s = world().Service<RenderService>()) s->Add(*this);
  registered_ = true;
}

LocalBounds MeshRenderer::localBounds() const {
  const Vec3 h = size * 0.5f;
  switch (mesh) {
    case MeshKind::Box: return {{}, h};
    case MeshKind::Sphere: return {{}, {h.x, h.x, h.x}};
    case MeshKind::Capsule:
    case MeshKind::Cylinder:
    case MeshKind::Cone: return {{}, {h.x, h.y, h.x}};
    case MeshKind::Plane: return {{}, {h.x, 0, h.z}};
    case MeshKind::Rig: return {{0, h.y, 0}, {h.x, h.y, h.x}};
  }
  return {{}, h};
}

}  // namespace rescue
