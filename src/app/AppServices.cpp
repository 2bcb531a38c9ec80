#include "app/AppServices.h"

#include <cstdlib>

#include "platform/audio/AudioService.h"
#include "platform/backends/openal/OpenAlAudioOutput.h"
#include "platform/clients/ClientsService.h"
#include "platform/save/SaveService.h"
#include "platform/scene/World.h"
#include "progression/AccessibilitySettings.h"

namespace rescue {

Status UseDataDirectory(World& world, const std::filesystem::path& dataDir) {
  if (auto s = world.Service<SaveService>()->UseDataDirectory(dataDir); !s) return s;
  // The clients' records are not worth stopping the game for; their writer reports its own errors.
  (void)world.Service<ClientsService>()->UseDataDirectory(dataDir);
  // The player's sound and music switches hold headless too (scripts read and flip them).
  world.Service<AudioService>()->UseSettingsDirectory(dataDir);
  AccessibilitySettings::Of(world).UseSettingsDirectory(dataDir);
  return Status::Ok();
}

void OpenSoundDevice(World& world, const AppOptions& options) {
  if (options.headless || options.mute) return;
  if (auto device = OpenAlAudioOutput::Open()) world.Service<AudioService>()->SetOutput(std::move(device));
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
