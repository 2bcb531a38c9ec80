/*
 * Fills a caller's registry by running the engine's, the game's and the samples' registration
 * functions in that order.
 */
#include "app/AppComponents.h"

#include "app/sandbox/SampleComponents.h"
#include "app/GameComponents.h"
#include "platform/fields/ComponentRegistry.h"

namespace rescue {

void RegisterAllComponents(ComponentRegistry& registry) {
  RegisterEngineComponents(registry);
  RegisterGameComponents(registry);
  RegisterSampleComponents(registry);
}

}  // namespace rescue
