#include "platform/cameras/CameraService.h"

#include <algorithm>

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
  active_.clear();
  // Each camera keeps its object's stages until components come or go: a lookup every frame
  // would cost cameras x components on a crowded object.
  for (auto& ref : cameras_)
    if (VirtualCamera* c = ref.get(); c && c->isActiveAndEnabled()) {
      c->UpdateState(dt, aspect, c->stages());
      active_.push_back(c);
    }
  for (auto& ref : brains_)
    if (CameraBrain* b = ref.get(); b && b->isActiveAndEnabled()) b->UpdateBrain(dt, active_);
}

}  // namespace rescue
