#include "app/AppServices.h"

#include <limits>

#include "platform/audio/AudioService.h"
#include "platform/clients/ClientsService.h"
#include "platform/save/DataDirectory.h"
#include "platform/save/SaveService.h"
#include "platform/scene/World.h"

#if RESCUE_HAVE_BACKENDS
#include "platform/backends/openal/OpenAlAudioOutput.h"
#endif

namespace rescue {

Status ConnectPlatformServices(World& world, const AppOptions& options) {
  std::optional<std::filesystem::path> override;
  if (!options.dataDir.empty()) override = options.dataDir;
  auto dir = PrepareDataDirectory(override);
  if (!dir.ok()) return Error{dir.error()};
  if (auto s = world.Service<SaveService>()->UseDataDirectory(dir.value()); !s) return s;
  // The clients' records are not worth stopping the game for; their writer reports its own errors.
  (void)world.Service<ClientsService>()->UseDataDirectory(dir.value());
#if RESCUE_HAVE_BACKENDS
  if (!options.headless && !options.mute)
    world.Service<AudioService>()->SetOutput(OpenAlAudioOutput::CreateOrFallBack());
#endif
  return {};
}

void AddSaveHooks(ScriptHooks& hooks, World& world) {
  hooks.setSave = [&world](const std::string& key, const Json& value) -> Status {
    KeyValueStore& store = world.Service<SaveService>()->store();
    if (value.is_boolean()) return store.Save(key, value.get<bool>());
    if (value.is_string()) return store.Save(key, value.get<std::string>());
    if (value.is_number_integer()) {
      auto n = value.get<int64_t>();
      if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return Error{"set_save: " + std::to_string(n) + " does not fit a 32-bit save value"};
      return store.Save(key, static_cast<int>(n));
    }
    return Error{"set_save values are whole numbers, strings or true/false"};
  };
  hooks.readSave = [&world](const std::string& key) -> Json {
    KeyValueStore& store = world.Service<SaveService>()->store();
    auto type = store.TypeOf(key);
    if (!type) return nullptr;
    switch (*type) {
      case KeyValueStore::ValueType::Int: return store.LoadInt(key);
      case KeyValueStore::ValueType::String: return store.LoadString(key);
      case KeyValueStore::ValueType::Bool: return store.LoadBool(key);
    }
    return nullptr;
  };
}

}  // namespace rescue
