#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/GameComponents.h"
#include "level/LevelLoaderManager.h"
#include "platform/save/SaveService.h"
#include "platform/scene/World.h"
#include "platform/fields/ComponentRegistry.h"
#include "platform/loading/SceneManager.h"
#include "support/TestWorld.h"

using namespace rescue;

namespace {

const std::filesystem::path kAssets = RESCUE_BENCH_ASSETS;

struct GameWorld {
  ComponentRegistry registry;
  std::unique_ptr<World> world;
  GameWorld() {
    RegisterEngineComponents(registry);
    RegisterGameComponents(registry);
    world = std::make_unique<test::TestWorld>(WorldConfig{kAssets, 1}, registry);
  }
};

// The level of the build list with the largest scene file, by its number ("Level 7" is 7); 0 when none.
int LargestLevel(World& world, std::string& name) {
  int best = 0;
  std::uintmax_t bestSize = 0;
  for (const std::string& scene : world.scenes().buildList()) {
    if (!scene.starts_with("Level ")) continue;
    std::error_code ec;
    auto size = std::filesystem::file_size(kAssets / "scenes" / (scene + ".json"), ec);
    if (ec || size <= bestSize) continue;
    bestSize = size;
    best = std::stoi(scene.substr(6));
    name = scene;
  }
  return best;
}

// From the loading scene's first frame, in which its loader asks for the saved level, to the end of
// the level's first frame: the asynchronous load over its frames, the navigation bake when the level
// replaces the loading scene, and the level's first frame. The time counted is the frames' work
// (headless, so no waiting for the display); "frames" says over how many frames it spread.
// first: a fresh run (nothing cached yet), as when the player starts the game;
// next: the same world again, as after a won level.
void LoadLargestLevel(benchmark::State& state, bool freshRun) {
  std::unique_ptr<GameWorld> game = std::make_unique<GameWorld>();
  std::string name;
  int level = LargestLevel(*game->world, name);
  if (level == 0) {
    state.SkipWithError("the build list has no level");
    return;
  }
  state.SetLabel(name);
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (freshRun) game = std::make_unique<GameWorld>();
    World& world = *game->world;
    (void)world.Service<SaveService>()->store().Save("Data.txt?tag=CURRENT_LEVEL", level);
    if (auto s = world.scenes().LoadNow("Loading"); !s) {
      state.SkipWithError(s.error().c_str());
      return;
    }
    // The loading screen's least showing time is for the eye, not load work: left out here.
    if (LevelLoaderManager* loader = LevelLoaderManager::instance.get()) loader->minimumSeconds = 0;
    frames = 0;
    state.ResumeTiming();
    while (world.scenes().activeSceneName() != name && frames < 100) {
      world.Tick(1.0f / 60);
      ++frames;
    }
    world.Tick(1.0f / 60);  // the level's first frame
    ++frames;
    state.PauseTiming();
    if (world.scenes().activeSceneName() != name) {
      state.SkipWithError(("the loading scene did not load " + name).c_str());
      return;
    }
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
}

void BM_LoadingSceneToLargestLevel_first(benchmark::State& state) { LoadLargestLevel(state, true); }
void BM_LoadingSceneToLargestLevel_next(benchmark::State& state) { LoadLargestLevel(state, false); }
BENCHMARK(BM_LoadingSceneToLargestLevel_first)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadingSceneToLargestLevel_next)->Unit(benchmark::kMillisecond);

}  // namespace
