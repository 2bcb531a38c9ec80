#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/core/Random.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/World.h"
#include "support/TestWorld.h"

using namespace rescue;

namespace {

NavBox Box(Vec3 centre, Vec3 size) { return {centre, size * 0.5f, {}}; }

// Ground of width x depth with its top at y = 0 and `count` crates of 1..3 m scattered on it,
// kept off a clear strip at the edges.
NavGeometry Arena(float width, float depth, int count, uint64_t seed) {
  NavGeometry g;
  g.ground.push_back(Box({0, -0.5f, 0}, {width, 1, depth}));
  Random random(seed);
  for (int i = 0; i < count; ++i) {
    float sx = random.Range(1.0f, 3.0f), sz = random.Range(1.0f, 3.0f);
    Vec3 at{random.Range(-width / 2 + 3, width / 2 - 3), 1, random.Range(-depth / 2 + 3, depth / 2 - 3)};
    g.obstacles.push_back({at, Vec3{sx, 2, sz} * 0.5f, Quat::Euler(0, random.Range(0.0f, 90.0f), 0)});
  }
  return g;
}

// One frame of 200 agents walking to random destinations in a 100 x 20 m arena with 30 obstacles;
// an agent that arrives gets a new destination.
void BM_CrowdFrame200Agents(benchmark::State& state) {
  test::TestWorld world;
  Navigation& nav = *world.Service<Navigation>();
  if (auto s = nav.Bake(Arena(100, 20, 30, 7)); !s) {
    state.SkipWithError(s.error().c_str());
    return;
  }
  Random& random = world.random();
  auto somewhere = [&] { return Vec3{random.Range(-49.0f, 49.0f), 0, random.Range(-9.0f, 9.0f)}; };
  std::vector<NavAgent*> agents;
  for (int i = 0; i < 200; ++i) {
    SceneObject& o = world.Create("agent");
    o.transform().SetPosition(somewhere());
    NavAgent& a = o.Add<NavAgent>();
    a.SetDestination(somewhere());
    agents.push_back(&a);
  }
  for (int i = 0; i < 60; ++i) world.Tick(1.0f / 60);  // paths found, everyone walking
  for (auto _ : state) {
    state.PauseTiming();
    for (NavAgent* a : agents)
      if (a->hasArrived()) a->SetDestination(somewhere());
    state.ResumeTiming();
    world.Tick(1.0f / 60);
  }
  state.counters["walking"] = static_cast<double>(nav.crowdSize());
}
BENCHMARK(BM_CrowdFrame200Agents)->Unit(benchmark::kMillisecond);

// 200 followers given a new destination every frame: a point that keeps moving through the arena,
// as allies and guards chase the hero. The cost includes the SetDestination calls.
void BM_CrowdFrame200Followers(benchmark::State& state) {
  test::TestWorld world;
  Navigation& nav = *world.Service<Navigation>();
  if (auto s = nav.Bake(Arena(100, 20, 30, 7)); !s) {
    state.SkipWithError(s.error().c_str());
    return;
  }
  Random& random = world.random();
  std::vector<NavAgent*> agents;
  for (int i = 0; i < 200; ++i) {
    SceneObject& o = world.Create("agent");
    o.transform().SetPosition({random.Range(-49.0f, 49.0f), 0, random.Range(-9.0f, 9.0f)});
    NavAgent& a = o.Add<NavAgent>();
    a.stoppingDistance = 1.5f;
    agents.push_back(&a);
  }
  float t = 0;
  auto frame = [&] {
    t += 1.0f / 60;
    Vec3 hero{std::sin(t * 0.2f) * 45, 0, std::sin(t * 0.7f) * 8};
    for (NavAgent* a : agents) a->SetDestination(hero);
    world.Tick(1.0f / 60);
  };
  for (int i = 0; i < 60; ++i) frame();
  for (auto _ : state) frame();
  state.counters["walking"] = static_cast<double>(nav.crowdSize());
}
BENCHMARK(BM_CrowdFrame200Followers)->Unit(benchmark::kMillisecond);

// The same crowd as a level has it: every agent with a rigid body and a capsule (physics leaves
// their pose to the agents), the arena made of colliders and baked from them, and 200 more
// rigid bodies tumbling on a floor of their own beside it.
void BM_CrowdAndBodiesFrame(benchmark::State& state) {
  test::TestWorld world;
  NavGeometry arena = Arena(100, 20, 30, 7);
  auto solid = [&](const NavBox& b, const char* tag) {
    SceneObject& o = world.Create("solid");
    o.SetTag(tag);
    o.transform().SetPositionAndRotation(b.centre, b.rotation);
    o.Add<BoxCollider>().size = b.halfSize * 2;
  };
  for (const NavBox& b : arena.ground) solid(b, "Ground");
  for (const NavBox& b : arena.obstacles) solid(b, "Untagged");
  solid(Box({0, -0.5f, 40}, {40, 1, 40}), "Untagged");
  Navigation& nav = *world.Service<Navigation>();
  if (auto s = nav.Rebake(); !s || !nav.mesh()) {
    state.SkipWithError("the arena did not bake");
    return;
  }
  Random& random = world.random();
  auto somewhere = [&] { return Vec3{random.Range(-49.0f, 49.0f), 0, random.Range(-9.0f, 9.0f)}; };
  std::vector<NavAgent*> agents;
  for (int i = 0; i < 200; ++i) {
    SceneObject& o = world.Create("agent");
    o.transform().SetPosition(somewhere());
    o.Add<RigidBody>();
    auto& capsule = o.Add<CapsuleCollider>();
    capsule.radius = 0.25f;
    capsule.height = 1.8f;
    capsule.centre = {0, 0.9f, 0};
    NavAgent& a = o.Add<NavAgent>();
    a.SetDestination(somewhere());
    agents.push_back(&a);
  }
  for (int i = 0; i < 200; ++i) {
    SceneObject& o = world.Create("crate");
    o.transform().SetPosition({-15.0f + (i % 20) * 1.5f, 0.5f + (i / 100) * 1.1f, 25.0f + ((i / 20) % 5) * 1.5f});
    o.Add<RigidBody>();
    o.Add<BoxCollider>();
  }
  for (int i = 0; i < 60; ++i) world.Tick(1.0f / 60);
  for (auto _ : state) {
    state.PauseTiming();
    for (NavAgent* a : agents)
      if (a->hasArrived()) a->SetDestination(somewhere());
    state.ResumeTiming();
    world.Tick(1.0f / 60);
  }
  state.counters["walking"] = static_cast<double>(nav.crowdSize());
}
BENCHMARK(BM_CrowdAndBodiesFrame)->Unit(benchmark::kMillisecond);

// Baking a level-sized ground: 250 x 30 m with 60 obstacles, default settings.
void BM_Bake250x30With60Obstacles(benchmark::State& state) {
  NavGeometry g = Arena(250, 30, 60, 11);
  int polygons = 0;
  for (auto _ : state) {
    auto mesh = NavMesh::Bake(g, {});
    if (!mesh.ok()) {
      state.SkipWithError(mesh.error().c_str());
      return;
    }
    polygons = mesh.value()->polygonCount();
  }
  state.counters["polygons"] = polygons;
}
BENCHMARK(BM_Bake250x30With60Obstacles)->Unit(benchmark::kMillisecond);

}  // namespace
