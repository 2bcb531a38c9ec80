#include "platform/particles/ParticleService.h"

#include <algorithm>

#include "platform/particles/ParticleEffect.h"
#include "platform/scene/SceneObject.h"

namespace rescue {

void ParticleService::Wake(ParticleEffect& effect) {
  if (effect.awake_) return;
  effect.awake_ = true;
  awake_.emplace_back(&effect);
}

void ParticleService::AfterFrame(float dt) {
  // A disabled effect keeps simulating what it has, as a paused emitter would look wrong frozen in air.
  for (size_t i = 0; i < awake_.size(); ++i)
    if (ParticleEffect* e = awake_[i].get(); e && e->object().activeInHierarchy()) e->Simulate(dt);
  std::erase_if(awake_, [](const Ref<ParticleEffect>& ref) {
    ParticleEffect* e = ref.get();
    if (!e) return true;
    if (e->IsPlaying() || e->burstPending_) return false;
    e->awake_ = false;
    return true;
  });
}

}  // namespace rescue
