// Whole levels played headless by autoplay (the tapper, as in the twenty-level run), from the
// level's first frame to its last: the CPU one frame of the game costs, and how much faster than
// real time that plays.
#include <benchmark/benchmark.h>
#include <time.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/Autoplay.h"
#include "app/GameComponents.h"
#include "platform/fields/ComponentRegistry.h"
#include "platform/loading/SceneManager.h"
#include "platform/scene/World.h"
#include "support/TestWorld.h"

using namespace rescue;

namespace {

const std::filesystem::path kAssets = RESCUE_BENCH_ASSETS;
constexpr float kDt = 1.0f / 60;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_LevelFrame(benchmark::State& state) {
  const std::string level = "Level " + std::to_string(state.range(0));
  state.SetLabel(level);
  double cpu = 0;
  long frames = 0;
  for (auto _ : state) {
    ComponentRegistry registry;
    RegisterEngineComponents(registry);
    RegisterGameComponents(registry);
    test::TestWorld world(WorldConfig{kAssets, 1}, registry);
    if (auto s = world.scenes().LoadNow(level); !s) {
      state.SkipWithError(s.error().c_str());
      return;
    }
    std::ostringstream lines;
    Autoplay autoplay(1, lines);
    // Only the frames count, not the load before them nor the world's teardown.
    const double start = ThreadCpuSeconds();
    while (autoplay.BeforeFrame(world)) {
      world.Tick(kDt);
      ++frames;
    }
    cpu += ThreadCpuSeconds() - start;
    if (autoplay.status() != 0) {
      state.SkipWithError((level + " was not won: " + lines.str()).c_str());
      return;
    }
  }
  state.counters["frames"] = double(frames) / double(state.iterations());
  state.counters["cpu_ms_per_frame"] = cpu * 1e3 / double(frames);
  state.counters["x_real_time"] = double(frames) * kDt / cpu;
}
BENCHMARK(BM_LevelFrame)->Arg(1)->Arg(10)->Arg(20)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kSecond);

}  // namespace
