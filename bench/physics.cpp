#include <benchmark/benchmark.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/World.h"
#include "support/TestWorld.h"

using namespace rescue;

namespace {

// Walks its body toward a random point of the arena, picking a new one on arrival, so every body
// stays awake and keeps bumping into the others and the obstacles.
struct Steer : Component {
  RigidBody* rb = nullptr;
  Vec3 target;
  void OnFirstFrame() override { rb = object().Get<RigidBody>(); Pick(); }
  void Pick() { target = {world().random().Range(-50.0f, 50.0f), 0, world().random().Range(-10.0f, 10.0f)}; }
  void OnPhysicsStep() override {
    Vec3 to = target - transform().position();
    to.y = 0;
    if (to.Magnitude() < 1) Pick();
    Vec3 v = to.Normalized() * 3.5f;
    rb->velocity = {v.x, rb->velocity.y, v.z};
  }
};

// The 100 x 20 m arena: ground, 30 obstacles, 200 capsule bodies under gravity, 20 trigger pick-ups.
void BuildArena(World& world) {
  Random& r = world.random();
  SceneObject& ground = world.Create("ground");
  ground.SetTag("Ground");
  ground.transform().SetPosition({0, -0.5f, 0});
  ground.Add<BoxCollider>().size = {100, 1, 20};
  for (int i = 0; i < 30; ++i) {
    SceneObject& o = world.Create("obstacle");
    o.transform().SetPosition({r.Range(-48.0f, 48.0f), 1, r.Range(-9.0f, 9.0f)});
    o.transform().SetEulerAngles({0, r.Range(0.0f, 90.0f), 0});
    o.Add<BoxCollider>().size = {r.Range(1.0f, 4.0f), 2, r.Range(1.0f, 4.0f)};
  }
  for (int i = 0; i < 20; ++i) {
    SceneObject& o = world.Create("pickup");
    o.transform().SetPosition({r.Range(-48.0f, 48.0f), 0.5f, r.Range(-9.0f, 9.0f)});
    auto& s = o.Add<SphereCollider>();
    s.isTrigger = true;
    s.radius = 0.5f;
  }
  for (int i = 0; i < 200; ++i) {
    SceneObject& o = world.Create("body");
    o.transform().SetPosition({r.Range(-49.0f, 49.0f), 0.02f, r.Range(-9.5f, 9.5f)});
    auto& c = o.Add<CapsuleCollider>();
    c.centre = {0, 0.9f, 0};
    c.radius = 0.25f;
    c.height = 1.8f;
    auto& rb = o.Add<RigidBody>();
    rb.constraints = RigidBodyConstraints::RotationLock;
    o.Add<Steer>();
  }
}

// One frame holding exactly one physics step (dt = the 0.02 s step).
void BM_Frame200BodiesOneStep(benchmark::State& state) {
  test::TestWorld world;
  BuildArena(world);
  for (int i = 0; i < 100; ++i) world.Tick(0.02f);  // let them settle and spread
  for (auto _ : state) world.Tick(0.02f);
}
BENCHMARK(BM_Frame200BodiesOneStep)->Unit(benchmark::kMicrosecond);

// The headless frame (1/60 s): five frames in six hold a step.
void BM_Frame200BodiesAt60Hz(benchmark::State& state) {
  test::TestWorld world;
  BuildArena(world);
  for (int i = 0; i < 120; ++i) world.Tick(1.0f / 60);
  for (auto _ : state) world.Tick(1.0f / 60);
}
BENCHMARK(BM_Frame200BodiesAt60Hz)->Unit(benchmark::kMicrosecond);

// The same arena with every body's position owned by something else (as walking characters' are):
// the bodies are moved through their transforms and only push.
struct Walk : Component {
  Vec3 target;
  void OnFirstFrame() override { Pick(); }
  void Pick() { target = {world().random().Range(-50.0f, 50.0f), 0, world().random().Range(-10.0f, 10.0f)}; }
  void OnFrame() override {
    Vec3 p = transform().position();
    Vec3 to = target - p;
    to.y = 0;
    if (to.Magnitude() < 1) Pick();
    transform().SetPosition(p + to.Normalized() * (3.5f * clock().deltaTime()));
  }
};

void BM_Frame200OwnedBodiesOneStep(benchmark::State& state) {
  test::TestWorld world;
  world.Service<Physics>()->SetPoseOwnerQuery([](SceneObject& o) { return o.name() == "body"; });
  BuildArena(world);
  for (SceneObject* o : world.roots())
    if (o->name() == "body") {
      o->Remove(*o->Get<Steer>());
      o->Add<Walk>();
    }
  for (int i = 0; i < 100; ++i) world.Tick(0.02f);
  for (auto _ : state) world.Tick(0.02f);
}
BENCHMARK(BM_Frame200OwnedBodiesOneStep)->Unit(benchmark::kMicrosecond);

// The super-power query over the same arena.
void BM_OverlapSphere(benchmark::State& state) {
  test::TestWorld world;
  BuildArena(world);
  for (int i = 0; i < 50; ++i) world.Tick(0.02f);
  Physics& physics = *world.Service<Physics>();
  size_t found = 0;
  for (auto _ : state) found += physics.OverlapSphere({0, 1, 0}, 8).size();
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_OverlapSphere)->Unit(benchmark::kMicrosecond);

}  // namespace
