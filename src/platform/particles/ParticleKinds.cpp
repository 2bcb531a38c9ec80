/*
 * Binds ParticleEffect to a string key, so renaming the class alone leaves scene files valid.
 */
#include "platform/particles/ParticleKinds.h"

#include "platform/fields/ComponentRegistry.h"
#include "platform/particles/ParticleEffect.h"

namespace rescue {

void RegisterParticleKinds(ComponentRegistry& registry) {
  registry.Register<ParticleEffect>("ParticleEffect");
}

}  // namespace rescue
