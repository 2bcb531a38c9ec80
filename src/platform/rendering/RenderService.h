#pragma once
#include <vector>

#include "platform/scene/Ref.h"
#include "platform/scene/WorldService.h"

namespace rescue {

class World;
class MeshRenderer;
class RenderBackend;

// After the frame: works out which renderers the main camera sees, lets the back end draw (none by
// default: headless), then sends OnVisible/OnInvisible to every component of each object whose
// renderer changed, once per change.
class RenderService : public WorldService {
 public:
  explicit RenderService(World& world) : world_(world) {}
  ServiceStage stage() const override { return ServiceStage::Render; }
  void AfterFrame(float dt) override;

  void Add(MeshRenderer& renderer);
  // Not owned; null draws nothing.
  void SetBackend(RenderBackend* backend) { backend_ = backend; }
  RenderBackend* backend() const { return backend_; }
  const std::vector<Ref<MeshRenderer>>& renderers() const { return renderers_; }

 private:
  World& world_;
  RenderBackend* backend_ = nullptr;
  std::vector<Ref<MeshRenderer>> renderers_;
};

}  // namespace rescue
