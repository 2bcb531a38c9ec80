#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/clients/AttributionSettings.h"
#include "platform/scenes/ComponentRegistry.h"

namespace rescue {

// One line per engine component type; each kind adds its own here.
void RegisterEngineComponents(ComponentRegistry& registry) {
  registry.Register<AudioSource>("AudioSource");
  registry.Register<AudioListener>("AudioListener");
  registry.Register<AttributionSettings>("AttributionSettings");
}

}  // namespace rescue
