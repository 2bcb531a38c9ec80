#include "platform/engine/EngineServices.h"

#include <memory>

#include "platform/audio/AudioService.h"
#include "platform/backends/null/NullAudioOutput.h"
#include "platform/clients/ClientsService.h"
#include "platform/save/SaveService.h"
#include "platform/scene/World.h"

namespace rescue {

void InstallEngineServices(World& world) {
  world.AddService(std::make_unique<AudioService>(world, std::make_unique<NullAudioOutput>()));
  world.AddService(std::make_unique<SaveService>());
  world.AddService(std::make_unique<ClientsService>());
}

}  // namespace rescue
