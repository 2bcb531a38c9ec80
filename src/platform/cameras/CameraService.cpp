#include "platform/cameras/CameraService.h"

#include <algorithm>
#include <unordered_map>

#include "platform/cameras/CameraBrain.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/rendering/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rescue {

void CameraService::Add(VirtualCamera& camera) { cameras_.emplace_back(&camera); }
void CameraService::Add(CameraBrain& brain) { brains_.emplace_back(&brain); }

void CameraService::AfterFrame(float dt) {
  std::erase_if(cameras_, [](const Ref<VirtualCamera>& c) { return !c; });
  std::erase_if(brains_, [](const Ref<CameraBrain>& b) { return !b; });
  if (brains_.empty()) return;

  Camera* main = Camera::main(world_);
  float aspect = main ? main->aspect : 828.0f / 1600.0f;
  std::vector<VirtualCamera*> active;
  // Each object's stages are looked up once a frame, however many cameras it carries: a lookup
  // per camera would cost cameras x components on a crowded object.
  std::unordered_map<const SceneObject*, CameraStages> stages;
  for (auto& ref : cameras_)
    if (VirtualCamera* c = ref.get(); c && c->isActiveAndEnabled()) {
      auto [it, fresh] = stages.try_emplace(&c->object());
      if (fresh) it->second = CameraStages::Of(c->object());
      c->UpdateState(dt, aspect, it->second);
      active.push_back(c);
    }
  for (auto& ref : brains_)
    if (CameraBrain* b = ref.get(); b && b->isActiveAndEnabled()) b->UpdateBrain(dt, active);
}

}  // namespace rescue
