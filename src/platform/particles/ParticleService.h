#pragma once
#include <vector>

#include "platform/scene/Ref.h"
#include "platform/scene/WorldService.h"

namespace rescue {

class ParticleEffect;

// Simulates every particle effect on an active object in game time after the frame.
class ParticleService : public WorldService {
 public:
  ServiceStage stage() const override { return ServiceStage::Particles; }
  void AfterFrame(float dt) override;
  void Add(ParticleEffect& effect);
  const std::vector<Ref<ParticleEffect>>& effects() const { return effects_; }
  // The share of the particles every effect emits (1: all; less for a calmer screen).
  float density() const { return density_; }
  void SetDensity(float share) { density_ = share < 0 ? 0 : (share > 1 ? 1 : share); }

 private:
  std::vector<Ref<ParticleEffect>> effects_;
  float density_ = 1;
};

}  // namespace rescue
