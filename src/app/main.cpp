#include <iostream>

#include "app/AppComponents.h"
#include "app/AppOptions.h"
#include "app/AppServices.h"
#include "app/ScriptRunner.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "platform/scenes/ComponentRegistry.h"
#include "platform/save/DataDirectory.h"
#include "platform/save/SaveService.h"
#include "platform/scenes/SceneManager.h"
#include "platform/widgets/UiLayout.h"

using namespace rescue;

namespace {

int Fail(const std::string& message) {
  std::cerr << "rescue-run: " << message << "\n";
  return 2;
}

Status LoadStartScene(World& world, const std::string& scene) {
  if (scene.empty()) {
    const auto& list = world.scenes().buildList();
    if (list.empty()) return Error{"scenes/build.json lists no scene"};
    return world.scenes().LoadNow(0);
  }
  bool isFile = scene.find('/') != std::string::npos || scene.ends_with(".json");
  return isFile ? world.scenes().LoadFile(scene) : world.scenes().LoadNow(scene);
}

}  // namespace

int main(int argc, char** argv) {
  ParsedOptions parsed = ParseCommandLine(argc, argv);
  if (!parsed.error.empty()) {
    std::cerr << "rescue-run: " << parsed.error << "\n" << UsageText();
    return 2;
  }
  const AppOptions& options = parsed.options;
  if (options.showHelp) {
    std::cout << UsageText();
    return 0;
  }
  if (options.showVersion) {
    std::cout << "rescue-run " << RESCUE_VERSION << "\n";
    return 0;
  }

  ComponentRegistry registry;
  RegisterAllComponents(registry);
  WorldConfig config;
  config.assets = options.assets.empty() ? std::string(RESCUE_SOURCE_ASSETS) : options.assets;
  config.seed = options.seed;
  config.registry = &registry;
  World world(config);
  if (options.platform == "ios") world.app().SetPlatform(Platform::IOS);

  // Saves go to the data folder; without one nothing the player earns could be kept.
  std::optional<std::filesystem::path> dataOverride;
  if (!options.dataDir.empty()) dataOverride = options.dataDir;
  auto dataDir = PrepareDataDirectory(dataOverride);
  if (!dataDir.ok()) return Fail(dataDir.error());
  SaveService& saves = *world.Service<SaveService>();
  if (auto s = saves.UseDataDirectory(dataDir.value()); !s) return Fail(s.error());
  ConnectSoundAndClients(world, options, dataDir.value());

  if (!options.headless) return Fail("the game window is not in this build yet; run with --headless --script FILE");
  if (options.script.empty()) return Fail("--headless needs --script FILE");

  auto script = LoadScript(options.script);
  if (!script.ok()) return Fail(script.error());
  if (auto s = LoadStartScene(world, options.scene); !s) return Fail(s.error());

  ScriptHooks hooks;
  hooks.click = UiLayout::ClickButton;
  hooks.setSave = [&saves](const std::string& key, const Json& value) -> Status {
    KeyValueStore& store = saves.store();
    if (value.is_boolean()) return store.Save(key, value.get<bool>());
    if (value.is_string()) return store.Save(key, value.get<std::string>());
    if (!value.is_number_integer() || value.get<int64_t>() != static_cast<int>(value.get<int64_t>()))
      return Error{"set_save '" + key + "': values are 32-bit whole numbers, strings or true/false"};
    return store.Save(key, value.get<int>());
  };
  hooks.readSave = [&saves](const std::string& key) -> Json {
    KeyValueStore& store = saves.store();
    auto type = store.TypeOf(key);
    if (!type) return nullptr;
    switch (*type) {
      case KeyValueStore::ValueType::Int: return store.LoadInt(key);
      case KeyValueStore::ValueType::String: return store.LoadString(key);
      case KeyValueStore::ValueType::Bool: return store.LoadBool(key);
    }
    return nullptr;
  };
  return RunScript(world, script.value(), options.dt, hooks, std::cout);
}
