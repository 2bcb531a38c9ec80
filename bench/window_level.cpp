// The renderer's main-thread CPU per frame (and the render thread's GL CPU beside it) in the window for the boss fight of Level 20: the level
// is played by autoplay (the tapper) up to the fight, without drawing, then the fight's frames are
// drawn and timed. The whole level stands around the fight: most of it is out of view.
#include <memory>
#include <sstream>
#include <string>

#include "WindowStage.h"
#include "app/Autoplay.h"
#include "app/GameComponents.h"
#include "game_flow/GameManager.h"
#include "platform/fields/ComponentRegistry.h"
#include "platform/loading/SceneManager.h"
#include "support/TestWorld.h"

using namespace rescue;

namespace {

constexpr float kDt = 1.0f / 60;
constexpr double kIntroSeconds = 6;  // the boss's intro, before the band engages
constexpr int kFightFrames = 240;

bench::WindowStage& Stage() {
  static bench::WindowStage stage;
  return stage;
}

void BM_BossFightRenderCpu(benchmark::State& state) {
  bench::WindowStage& stage = Stage();
  if (!stage.error.empty()) {
    state.SkipWithError(stage.error.c_str());
    return;
  }
  ComponentRegistry registry;
  RegisterEngineComponents(registry);
  RegisterGameComponents(registry);
  test::TestWorld world(WorldConfig{RESCUE_BENCH_ASSETS, 1}, registry);
  if (auto s = world.scenes().LoadNow("Level 20"); !s) {
    state.SkipWithError(s.error().c_str());
    return;
  }
  std::ostringstream lines;
  Autoplay autoplay(1, lines);
  auto frame = [&] {
    if (!autoplay.BeforeFrame(world)) return false;
    world.Tick(kDt);
    return true;
  };
  auto bossPlayed = [] { return GameManager::instance && GameManager::instance->isBossplayed; };
  while (!bossPlayed())
    if (!frame() || world.clock().time() > Autoplay::kLevelSeconds) {
      state.SkipWithError(("Level 20 ended before its boss fight: " + lines.str()).c_str());
      return;
    }
  for (const double until = world.clock().time() + kIntroSeconds; world.clock().time() < until;)
    if (!frame()) {
      state.SkipWithError("Level 20 ended during the boss's intro");
      return;
    }

  gl::FrameScene scene;
  bench::FrameTotals totals(stage);
  for (auto _ : state) {
    state.PauseTiming();
    const bool playing = frame();
    state.ResumeTiming();
    if (!playing) {
      state.SkipWithError("Level 20 ended during the timed fight");
      return;
    }
    const bench::WindowStage::Frame f = stage.Draw(world, scene);
    if (!f.error.empty()) {
      state.SkipWithError(f.error.c_str());
      return;
    }
    totals.Add(f);
  }
  totals.Report(state);
}
BENCHMARK(BM_BossFightRenderCpu)->Iterations(kFightFrames)->Repetitions(3)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
