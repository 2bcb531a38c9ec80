#pragma once
#include <vector>

#include "platform/scene/Ref.h"
#include "platform/scene/WorldService.h"

namespace rescue {

class Animator;
class LegacyAnimation;

// Advances animators and legacy animations in game time after the frame, in creation order.
class AnimationService : public WorldService {
 public:
  ServiceStage stage() const override { return ServiceStage::Animation; }
  void AfterFrame(float dt) override;

  void Add(Animator& animator);
  void Add(LegacyAnimation& animation);
  size_t animatorCount() const { return animators_.size(); }

 private:
  std::vector<Ref<Animator>> animators_;
  std::vector<Ref<LegacyAnimation>> legacy_;
};

}  // namespace rescue
