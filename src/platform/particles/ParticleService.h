#pragma once
#include <vector>

#include "platform/scene/Ref.h"
#include "platform/scene/WorldService.h"

namespace rescue {

class ParticleEffect;

// Simulates the particle effects that play, on active objects, in game time after the frame. An
// effect that stopped and has no particles left sleeps until it plays again: a level holds many
// effects, few of them playing at once.
class ParticleService : public WorldService {
 public:
  ServiceStage stage() const override { return ServiceStage::Particles; }
  void AfterFrame(float dt) override;
  // Simulated from this frame on, until it has nothing left to do.
  void Wake(ParticleEffect& effect);
  // The share of the particles every effect emits (1: all; less for a calmer screen).
  float density() const { return density_; }
  void SetDensity(float share) { density_ = share < 0 ? 0 : (share > 1 ? 1 : share); }

 private:
  std::vector<Ref<ParticleEffect>> awake_;
  float density_ = 1;
};

}  // namespace rescue
