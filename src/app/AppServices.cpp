#include "app/AppServices.h"

#include "platform/audio/AudioService.h"
#include "platform/clients/ClientsService.h"
#include "platform/scene/World.h"

#if RESCUE_HAVE_BACKENDS
#include "platform/backends/openal/OpenAlAudioOutput.h"
#endif

namespace rescue {

void ConnectSoundAndClients(World& world, const AppOptions& options, const std::filesystem::path& dataDir) {
  // The clients' records are not worth stopping the game for; their writer reports its own errors.
  (void)world.Service<ClientsService>()->UseDataDirectory(dataDir);
  // The player's sound and music switches hold headless too (scripts read and flip them).
  world.Service<AudioService>()->UseSettingsDirectory(dataDir);
#if RESCUE_HAVE_BACKENDS
  if (!options.headless && !options.mute)
    world.Service<AudioService>()->SetOutput(OpenAlAudioOutput::CreateOrFallBack());
#else
  (void)options;
#endif
}

}  // namespace rescue
