#include "platform/particles/ParticleService.h"

#include <algorithm>

#include "platform/particles/ParticleEffect.h"
#include "platform/scene/SceneObject.h"

namespace rescue {

void ParticleService::Add(ParticleEffect& effect) { effects_.emplace_back(&effect); }

void ParticleService::AfterFrame(float dt) {
  std::erase_if(effects_, [](const Ref<ParticleEffect>& e) { return !e; });
  // A disabled effect keeps simulating what it has, as a paused emitter would look wrong frozen in air.
  for (size_t i = 0; i < effects_.size(); ++i)
    if (ParticleEffect* e = effects_[i].get(); e && e->object().activeInHierarchy()) e->Simulate(dt);
}

}  // namespace rescue
