#pragma once
#include <vector>

#include "platform/scene/Ref.h"
#include "platform/scene/WorldService.h"

namespace rescue {

class World;
class VirtualCamera;
class CameraBrain;

// After the frame: every active virtual camera works out its view, then each brain places its camera.
class CameraService : public WorldService {
 public:
  explicit CameraService(World& world) : world_(world) {}
  ServiceStage stage() const override { return ServiceStage::Camera; }
  void AfterFrame(float dt) override;

  void Add(VirtualCamera& camera);
  void Add(CameraBrain& brain);

 private:
  World& world_;
  std::vector<Ref<VirtualCamera>> cameras_;
  std::vector<Ref<CameraBrain>> brains_;
  std::vector<VirtualCamera*> active_;  // scratch of AfterFrame
};

}  // namespace rescue
