/*
 * Times one frame of a crowded world and the load of a big scene, each in a world built before its
 * timed loop. Spin serves both: the first benchmark adds it to objects directly, the second
 * registers it under the type name its generated scene file uses.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/scene/World.h"
#include "platform/fields/ComponentRegistry.h"
#include "platform/loading/SceneManager.h"
#include "support/TestWorld.h"

using namespace rescue;

namespace {

struct Spin : Component {
  float angle = 0;
  void OnFrame() override { angle += clock().deltaTime(); }
  static void Describe(Fields<Spin>& f) { f.Field("angle", &Spin::angle); }
};

struct Waiter : Component {
  Routine Sleep() {
    // The loop starts another wait whenever one ends, so the routine never finishes.
    for (;;) co_await Wait(1000.0);
  }
};

// One frame of 10,000 objects with an every-frame component each and 1,000 waiting routines.
void BM_FrameOf10kComponents(benchmark::State& state) {
  test::TestWorld world;
  for (int i = 0; i < 10000; ++i) {
    SceneObject& o = world.Create("o" + std::to_string(i));
    o.Add<Spin>();
    if (i < 1000) {
      auto& w = o.Add<Waiter>();
      w.StartRoutine(w.Sleep());
    }
  }
  // An untimed tick comes first, so the objects' first-frame work stays out of the figures.
  world.Tick(1.0f / 60);
  for (auto _ : state) world.Tick(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameOf10kComponents)->Unit(benchmark::kMicrosecond);

// Loading a 2,000-object scene file through the asynchronous path, start to replacement.
void BM_AsyncLoad2000Objects(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "rescue-bench-assets";
  std::filesystem::create_directories(dir / "scenes");
  {
    Json scene = {{"format", 1}, {"name", "Big"}, {"objects", Json::array()}};
    for (int i = 0; i < 2000; ++i)
      scene["objects"].push_back({{"id", "o" + std::to_string(i)},
                                  {"name", "Object " + std::to_string(i)},
                                  {"position", {i * 0.5, 0, (i % 7) * 1.0}},
                                  {"components", Json::array({{{"type", "Spin"}, {"angle", i}}})}});
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // world reads it.
    std::ofstream(dir / "scenes" / "Big.json") << scene.dump();
    std::ofstream(dir / "scenes" / "build.json") << R"({ "scenes": ["Big"] })";
  }
  ComponentRegistry registry;
  RegisterEngineComponents(registry);
  registry.Register<Spin>("Spin");
  test::TestWorld world(WorldConfig{dir, 1}, registry);
  for (auto _ : state) {
    // The load is driven by Update alone, without Tick, so no whole world frames are mixed into
    // the time.
    auto op = world.scenes().LoadAsync("Big");
    while (!op->isDone()) world.scenes().Update();
    if (op->failed()) state.SkipWithError(op->error().c_str());
  }
}
BENCHMARK(BM_AsyncLoad2000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
