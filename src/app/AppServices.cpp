#include "app/AppServices.h"

#include <cstdlib>

#include "platform/audio/AudioService.h"
#include "platform/backends/openal/OpenAlAudioOutput.h"
#include "platform/clients/ClientsService.h"
#include "platform/core/ThreadLocale.h"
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

std::future<std::unique_ptr<AudioOutput>> StartOpeningSoundDevice(const AppOptions& options) {
  if (options.headless || options.mute) return {};
  return std::async(std::launch::async, [] {
    CLocaleOnThisThread cLocale;
    return OpenAlAudioOutput::Open();
  });
}

void PutSoundDeviceIn(World& world, std::future<std::unique_ptr<AudioOutput>>& device) {
  if (!device.valid()) return;
  if (auto output = device.get()) world.Service<AudioService>()->SetOutput(std::move(output));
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

void SkipComposeTable(const AppOptions& options) {
  if (options.headless) return;
  setenv("XCOMPOSEFILE", "/dev/null", 0);
}

void PrepareEnvironment(const AppOptions& options) {
  QuietDisplayProbe(options);
  SkipComposeTable(options);
  if (!options.headless && !options.mute) OpenAlAudioOutput::QuietLibraryLog();
}

}  // namespace rescue
