#include "app/AppServices.h"

#include <cstdlib>

#include "platform/audio/AudioService.h"
#include "platform/clients/ClientsService.h"
#include "platform/scene/World.h"
#include "ui/AccessibilitySettings.h"

#if RESCUE_HAVE_BACKENDS
#include "platform/backends/openal/OpenAlAudioOutput.h"
#endif

namespace rescue {

void ConnectSoundAndClients(World& world, const AppOptions& options, const std::filesystem::path& dataDir) {
  // The clients' records are not worth stopping the game for; their writer reports its own errors.
  (void)world.Service<ClientsService>()->UseDataDirectory(dataDir);
  // The player's sound and music switches hold headless too (scripts read and flip them).
  world.Service<AudioService>()->UseSettingsDirectory(dataDir);
  AccessibilitySettings::Of(world).UseSettingsDirectory(dataDir);
  (void)options;
}

void OpenSoundDevice(World& world, const AppOptions& options) {
#if RESCUE_HAVE_BACKENDS
  if (!options.headless && !options.mute)
    world.Service<AudioService>()->SetOutput(OpenAlAudioOutput::CreateOrFallBack());
#else
  (void)world;
  (void)options;
#endif
}

void QuietDisplayProbe(const AppOptions& options) {
  if (options.verbose || options.headless || std::getenv("SDL_VIDEODRIVER")) return;
  // A Wayland compositor is reached through XDG_RUNTIME_DIR (or an absolute socket path); with
  // neither, only X11 can offer a display.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  bool waylandReachable = (runtime && *runtime) || (wayland && wayland[0] == '/');
  if (!waylandReachable) setenv("SDL_VIDEODRIVER", "x11", 0);
}

}  // namespace rescue
