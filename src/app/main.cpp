#include <future>
#include <iostream>

#include "app/AppComponents.h"
#include "app/AppOptions.h"
#include "app/AppServices.h"
#include "app/AssetsFolder.h"
#include "app/Autoplay.h"
#include "app/Recorder.h"
#include "app/ScriptHooks.h"
#include "app/ScriptRunner.h"
#include "app/WindowApp.h"
#include "platform/audio/AudioOutput.h"
#include "platform/backends/null/NullBackends.h"
#include "platform/core/Log.h"
#include "platform/core/ThreadLocale.h"
#include "platform/scene/World.h"
#include "platform/fields/ComponentRegistry.h"
#include "platform/save/DataDirectory.h"
#include "platform/loading/SceneManager.h"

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

// Where and how big the window opens (the rest of the window's options need the world).
WindowOptions WindowPlace(const AppOptions& options, const std::filesystem::path& dataDir) {
  WindowOptions window;
  if (options.windowWidth > 0) {
    window.width = options.windowWidth;
    window.height = options.windowHeight;
  }
  window.fullscreen = options.fullscreen;
  window.dataDir = dataDir;
  return window;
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
    std::cout << HelpText();
    return 0;
  }
  if (options.showVersion) {
    std::cout << "rescue-run " << RESCUE_VERSION << "\n";
    return 0;
  }

  // Debug lines are for developers; a player sees what concerns him.
  Log::SetMinimumLevel(options.verbose ? LogLevel::Debug : LogLevel::Info);
  PrepareEnvironment(options);

  auto assets = FindAssetsFolder(options.assets);
  if (!assets.ok()) return Fail(assets.error());

  ComponentRegistry registry;
  RegisterAllComponents(registry);
  WorldConfig config;
  config.assets = assets.value();
  config.seed = options.seed;

  // Saves go to the data folder; without one nothing the player earns could be kept.
  std::optional<std::filesystem::path> dataOverride;
  if (!options.dataDir.empty()) dataOverride = options.dataDir;
  auto dataDir = PrepareDataDirectory(dataOverride);
  if (!dataDir.ok()) return Fail(dataDir.error());

  std::optional<Script> script;
  if (!options.script.empty()) {
    auto loaded = LoadScript(options.script);
    if (!loaded.ok()) return Fail(loaded.error());
    script = std::move(loaded.value());
  }
  if (script && options.autoplayLevels) return Fail("--autoplay and --script do not go together");
  if (options.headless && !script && !options.autoplayLevels) return Fail("--headless needs --script FILE or --autoplay");

  World world(registry, config);
  auto setUpWorld = [&]() -> Status {
    // Every run starts on the null back ends; a window puts the sound device in once it is open.
    InstallEngineServices(world, NullBackends());
    if (options.platform == "ios") world.app().SetPlatform(Platform::IOS);
    if (auto s = UseDataDirectory(world, dataDir.value()); !s) return s;
    return LoadStartScene(world, options.scene);
  };
  // A windowed run fills its world (services, saves, the first scene) while the window, the GL
  // driver and the sound device start on their own: most of the wait before the first picture
  // is theirs.
  GameWindowPtr gameWindow;
  std::future<std::unique_ptr<AudioOutput>> soundDevice;
  if (options.headless) {
    if (auto s = setUpWorld(); !s) return Fail(s.error());
  } else {
    std::future<Status> worldSetUp = std::async(std::launch::async, [&setUpWorld] {
      CLocaleOnThisThread cLocale;
      return setUpWorld();
    });
    WindowOptions place = WindowPlace(options, dataDir.value());
    place.displayFound = [&] { soundDevice = StartOpeningSoundDevice(options); };
    gameWindow = OpenGameWindow(place, world.assets());
    if (auto s = worldSetUp.get(); !s) return Fail(s.error());
    if (!gameWindow) return 1;
  }

  std::optional<Autoplay> autoplay;
  if (options.autoplayLevels)
    autoplay.emplace(*options.autoplayLevels, std::cout,
                     options.autoplayStyle == "idle" ? Autoplay::Style::Idle : Autoplay::Style::Tapper);
  // A recording replays with the same scene, seed and frame time; the file says which.
  std::optional<Recorder> recorder;
  if (!options.record.empty()) {
    recorder.emplace(world, options.record,
                     Json{{"scene", options.scene.empty() ? world.scenes().activeSceneName() : options.scene},
                          {"seed", options.seed}, {"dt", options.dt}});
    if (autoplay) autoplay->SetActionObserver([&recorder](Json action) { recorder->Note(std::move(action)); });
  }
  ScriptHooks hooks = GameScriptHooks(world);
  if (recorder) hooks.noteAction = [&recorder](Json action) { recorder->Note(std::move(action)); };
  auto finish = [&recorder](int status) {
    if (recorder) {
      if (auto s = recorder->Finish(); !s) {
        std::cerr << "rescue-run: --record: " << s.error() << "\n";
        return status == 0 ? 1 : status;
      }
    }
    return status;
  };
  if (options.headless) {
    if (script) return finish(RunScript(world, *script, options.dt, hooks, std::cout));
    while (autoplay->BeforeFrame(world)) world.Tick(options.dt);
    return finish(autoplay->status());
  }

  WindowOptions window = WindowPlace(options, dataDir.value());
  window.mute = options.mute;
  window.screenshot = options.screenshot;
  window.screenshotAt = options.screenshotAt;
  window.realtime = options.realtime;
  window.opened = [&soundDevice](World& w) { PutSoundDeviceIn(w, soundDevice); };
  std::optional<ScriptRun> run;
  if (script) {
    run.emplace(*script, hooks, std::cout);
    window.beforeFrame = [&run](World& w) { return run->BeforeFrame(w); };
  }
  if (autoplay) window.beforeFrame = [&autoplay](World& w) { return autoplay->BeforeFrame(w); };
  if (recorder) window.fixedDt = options.dt;
  // Runs that must come out the same every time keep going when the window loses focus.
  window.pauseOnFocusLoss = !script && !autoplay && !recorder;
  int status = RunWindowedGame(world, *gameWindow, window);
  if (status != 0) return finish(status);
  return finish(run ? run->status() : (autoplay ? autoplay->status() : 0));
}
