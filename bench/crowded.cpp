#include <benchmark/benchmark.h>

#include "platform/cameras/CameraBrain.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/RigidBody.h"
#include "platform/rendering/Camera.h"
#include "platform/scene/World.h"
#include "support/TestWorld.h"

using namespace rescue;

namespace {

// One frame of a world whose one object carries N virtual cameras with their stages: the cost per
// camera stays flat as N grows when the camera work is linear.
void BM_FrameOfOneObjectWithNCameras(benchmark::State& state) {
  test::TestWorld world;
  SceneObject& main = world.Create("Main Camera");
  main.SetTag("MainCamera");
  main.Add<Camera>();
  main.Add<CameraBrain>();
  SceneObject& target = world.Create("target");
  SceneObject& crowded = world.Create("cameras");
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto& cam = crowded.Add<VirtualCamera>();
    cam.follow = Ref<SceneObject>(&target);
    cam.lookAt = Ref<SceneObject>(&target);
    cam.SetPriority(i % 7);
  }
  crowded.Add<FollowTransposer>();
  crowded.Add<AimComposer>();
  crowded.Add<CameraNoise>();
  world.Tick(1.0f / 60);
  for (auto _ : state) world.Tick(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameOfOneObjectWithNCameras)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

// One physics step of an object with N rigid bodies beside a navigation agent: the pose owner is
// asked once per object, not once per body.
void BM_StepOfOneObjectWithNBodies(benchmark::State& state) {
  test::TestWorld world;
  SceneObject& crowded = world.Create("bodies");
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) crowded.Add<RigidBody>().useGravity = false;
  crowded.Add<NavAgent>();
  world.Tick(0.02f);
  for (auto _ : state) world.Tick(0.02f);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StepOfOneObjectWithNBodies)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace
