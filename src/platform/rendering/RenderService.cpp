#include "platform/rendering/RenderService.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/rendering/Camera.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/rendering/RenderBackend.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rescue {

void RenderService::Add(MeshRenderer& renderer) { renderers_.emplace_back(&renderer); }

namespace {

bool Sees(const Frustum& frustum, const MeshRenderer& r) {
  const Transform& t = r.transform();
  const LocalBounds b = r.localBounds();
  const Quat q = t.rotation();
  const Vec3 s = t.lossyScale();
  std::array<Vec3, 3> axes{q * Vec3::Right(), q * Vec3::Up(), q * Vec3::Forward()};
  Vec3 h{std::abs(b.extents.x * s.x), std::abs(b.extents.y * s.y), std::abs(b.extents.z * s.z)};
  return frustum.Intersects(t.TransformPoint(b.center), axes, h);
}

}  // namespace

void RenderService::AfterFrame(float /*dt*/) {
  std::erase_if(renderers_, [](const Ref<MeshRenderer>& r) { return !r; });

  Camera* cam = Camera::main(world_);
  std::optional<Frustum> frustum;
  if (cam) frustum = cam->frustum();

  std::vector<std::pair<Ref<MeshRenderer>, bool>> changes;
  for (auto& ref : renderers_) {
    MeshRenderer& r = *ref;
    bool now = frustum && r.isActiveAndEnabled() && Sees(*frustum, r);
    if (now != r.visible_) {
      r.visible_ = now;
      changes.emplace_back(ref, now);
    }
  }

  if (backend_) backend_->Draw(world_);

  // Hooks go to every component of the object, disabled ones too: a trap re-enables itself this way.
  for (auto& [ref, now] : changes) {
    if (!ref) continue;
    std::vector<Ref<Component>> targets;
    for (auto& c : ref->object().components())
      if (!c->destroyed() && c->created()) targets.emplace_back(c.get());
    for (auto& c : targets) {
      if (!c) continue;
      if (now) c->OnVisible();
      else c->OnInvisible();
    }
  }
}

}  // namespace rescue
