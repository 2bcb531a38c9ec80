#include <benchmark/benchmark.h>

#include <string>

#include "game_flow/GameComponents.h"
#include "platform/scene/World.h"
#include "platform/scenes/ComponentRegistry.h"
#include "platform/scenes/SceneManager.h"

using namespace rescue;

namespace {

// From the loading scene asking for a level to that level's first frame: reading the scene and its
// templates, making its objects, baking its navigation mesh, and the first frame (slot grid, reward
// track, potion choice). The world lives on between loads, as it does in the game. Level 20 is the
// largest; it should stay within 20 ms.
void BM_LoadLevel(benchmark::State& state) {
  ComponentRegistry registry;
  RegisterEngineComponents(registry);
  RegisterGameComponents(registry);
  World world(WorldConfig{RESCUE_BENCH_ASSETS, 1, &registry});
  const std::string level = "Level " + std::to_string(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    if (auto s = world.scenes().LoadNow("Sandbox"); !s) {
      state.SkipWithError(s.error().c_str());
      return;
    }
    state.ResumeTiming();
    if (auto s = world.scenes().LoadNow(level); !s) {
      state.SkipWithError(s.error().c_str());
      return;
    }
    world.Tick(1.0f / 60);
  }
}
BENCHMARK(BM_LoadLevel)->Arg(1)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
