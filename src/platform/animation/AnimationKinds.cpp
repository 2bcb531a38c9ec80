/*
 * Binds component types to the string names the registry knows them by, with one Register call per
 * type.
 */
#include "platform/animation/AnimationKinds.h"

#include "platform/animation/Animator.h"
#include "platform/animation/PropMotion.h"
#include "platform/fields/ComponentRegistry.h"

namespace rescue {

void RegisterAnimationKinds(ComponentRegistry& registry) {
  registry.Register<Animator>("Animator");
  registry.Register<LegacyAnimation>("LegacyAnimation");
  registry.Register<PropMotion>("PropMotion");
}

}  // namespace rescue
