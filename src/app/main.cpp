#include <iostream>

#include "app/AppComponents.h"
#include "app/AppOptions.h"
#include "app/AppServices.h"
#include "app/ScriptRunner.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "platform/scenes/ComponentRegistry.h"
#include "platform/scenes/SceneManager.h"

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
  if (auto s = ConnectPlatformServices(world, options); !s) return Fail(s.error());

  if (!options.headless) return Fail("the game window is not in this build yet; run with --headless --script FILE");
  if (options.script.empty()) return Fail("--headless needs --script FILE");

  auto script = LoadScript(options.script);
  if (!script.ok()) return Fail(script.error());
  if (auto s = LoadStartScene(world, options.scene); !s) return Fail(s.error());

  ScriptHooks hooks;
  AddSaveHooks(hooks, world);
  return RunScript(world, script.value(), options.dt, hooks, std::cout);
}
