#include "app/AppServices.h"

#include "platform/audio/AudioService.h"
#include "platform/backends/null/NullBackends.h"
#include "platform/backends/openal/OpenAlAudioOutput.h"
#include "platform/clients/ClientsService.h"
#include "platform/save/SaveService.h"
#include "platform/scene/World.h"


namespace rescue {

EngineBackends ChooseBackends(const AppOptions& options) {
  EngineBackends backends = NullBackends();
  if (!options.headless && !options.mute)
    if (auto device = OpenAlAudioOutput::Open()) backends.audio = std::move(device);
  return backends;
}

Status UseDataDirectory(World& world, const std::filesystem::path& dataDir) {
  if (auto s = world.Service<SaveService>()->UseDataDirectory(dataDir); !s) return s;
  // The clients' records are not worth stopping the game for; their writer reports its own errors.
  (void)world.Service<ClientsService>()->UseDataDirectory(dataDir);
  // The player's sound and music switches hold headless too (scripts read and flip them).
  world.Service<AudioService>()->UseSettingsDirectory(dataDir);
  return Status::Ok();
}

}  // namespace rescue
