/*
 * Checks coroutines started by components and driven by World::Tick: when their steps run, how
 * waits follow the clock, how one awaits another and what ends them. The components append to a
 * log or raise a counter at each step, so a test starts a routine, ticks the world by a fixed
 * frame time and reads how far the body got. StartRoutine runs the body up to its first
 * suspension, so the first entries are there before any tick.
 */
#include <gtest/gtest.h>

#include "platform/scene/World.h"
#include "support/TestWorld.h"

using namespace rescue;

namespace {

struct Stepper : Component {
  std::vector<std::string> log;
  Routine Timed() {
    log.push_back("start");
    co_await Wait(0.5);
    log.push_back("half");
    co_await NextFrame();
    log.push_back("next");
  }
  Routine Child() {
    log.push_back("child");
    co_await Wait(0.1);
    log.push_back("child done");
  }
  Routine Parent() {
    co_await Child();
    log.push_back("parent after child");
  }
  Routine Forever() {
    for (;;) {
      log.push_back("tick");
      co_await NextFrame();
    }
  }
  Routine HideSelf() {
    log.push_back("hiding");
    object().SetActive(false);
    co_await NextFrame();
    // Reached only if the routine outlived the hiding of its own object, which must end it at the
    // co_await above.
    log.push_back("never");
  }
};

}  // namespace

TEST(Routines, FirstStepRunsAtOnceAndWaitsUseGameTime) {
  test::TestWorld world;
  auto& s = world.Create("o").Add<Stepper>();
  s.StartRoutine(s.Timed());
  EXPECT_EQ(s.log, (std::vector<std::string>{"start"}));
  // 29 frames make about 0.483 s, just short of the 0.5 s wait, so the log must still hold one
  // entry.
  for (int i = 0; i < 29; ++i) world.Tick(1.0f / 60);
  EXPECT_EQ(s.log.size(), 1u);
  world.Tick(1.0f / 60);  // 0.5 s reached
  EXPECT_EQ(s.log.back(), "half");
  world.Tick(1.0f / 60);
  EXPECT_EQ(s.log.back(), "next");
}

TEST(Routines, TimeScaleZeroHoldsWaitsButNotNextFrame) {
  test::TestWorld world;
  auto& s = world.Create("o").Add<Stepper>();
  s.StartRoutine(s.Timed());
  world.clock().SetTimeScale(0);
  // 120 frames are 2 s of real frame time, four times the wait, but at scale 0 none of it counts.
  // The full 0.5 s is still owed afterwards, hence the 30 frames at scale 1.
  for (int i = 0; i < 120; ++i) world.Tick(1.0f / 60);
  EXPECT_EQ(s.log.size(), 1u);
  world.clock().SetTimeScale(1);
  for (int i = 0; i < 30; ++i) world.Tick(1.0f / 60);
  EXPECT_EQ(s.log.back(), "half");
}

TEST(Routines, AwaitingARoutineWaitsForItsEnd) {
  test::TestWorld world;
  auto& s = world.Create("o").Add<Stepper>();
  s.StartRoutine(s.Parent());
  EXPECT_EQ(s.log, (std::vector<std::string>{"child"}));
  // 12 frames are 0.2 s, past the child's 0.1 s wait, so the child ends and the parent goes on
  // after it.
  for (int i = 0; i < 12; ++i) world.Tick(1.0f / 60);
  EXPECT_EQ(s.log, (std::vector<std::string>{"child", "child done", "parent after child"}));
}

TEST(Routines, EndWithTheirObjectDestroyedOrHiddenAndNeverResume) {
  test::TestWorld world;
  SceneObject& a = world.Create("a");
  auto& sa = a.Add<Stepper>();
  auto handle = sa.StartRoutine(sa.Forever());
  world.Tick(0.016f);
  EXPECT_TRUE(sa.IsRoutineRunning(handle));
  a.SetActive(false);
  EXPECT_FALSE(sa.IsRoutineRunning(handle));
  // Counted after the hiding, so any growth once the object is shown again would mean the old
  // routine was revived.
  size_t ticks = sa.log.size();
  a.SetActive(true);
  world.Tick(0.016f);
  EXPECT_EQ(sa.log.size(), ticks);

  SceneObject& b = world.Create("b");
  auto& sb = b.Add<Stepper>();
  auto hb = sb.StartRoutine(sb.Forever());
  world.Destroy(b);
  world.Tick(0.016f);
  EXPECT_FALSE(world.routines().IsRunning(hb));
  EXPECT_EQ(world.routines().activeCount(), 0u);
}

TEST(Routines, StopAndSelfHidingAreSafe) {
  test::TestWorld world;
  SceneObject& o = world.Create("o");
  auto& s = o.Add<Stepper>();
  s.StartRoutine(s.HideSelf());
  for (int i = 0; i < 3; ++i) world.Tick(0.016f);
  EXPECT_EQ(s.log, (std::vector<std::string>{"hiding"}));
  // Starting on an inactive object is refused.
  EXPECT_FALSE(s.StartRoutine(s.Forever()));
  o.SetActive(true);
  auto h = s.StartRoutine(s.Forever());
  s.StopRoutine(h);
  world.Tick(0.016f);
  EXPECT_EQ(s.log.back(), "tick");
  // The single entry comes from the first step inside StartRoutine; the tick after StopRoutine
  // must add none.
  EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "tick"), 1);
  // Disabling the component does not stop its routines.
  auto h2 = s.StartRoutine(s.Forever());
  s.SetEnabled(false);
  world.Tick(0.016f);
  EXPECT_TRUE(s.IsRoutineRunning(h2));
}

namespace {
// Counts in a place that outlives the component, so a resumption after destruction shows.
struct Doomed : Component {
  int* steps = nullptr;
  bool startOnDestroyed = false;
  Routine Ticking() {
    for (;;) {
      ++*steps;
      co_await NextFrame();
    }
  }
  Routine DestroySelfThenAwait() {
    world().DestroyNow(object());
    co_await Ticking();
  }
  void OnDestroyed() override {
    if (startOnDestroyed) StartRoutine(Ticking());
  }
};
}  // namespace

TEST(Routines, NothingStartedAsTheObjectDiesRunsAfterwards) {
  test::TestWorld world;
  int steps = 0;
  auto& self = world.Create("self").Add<Doomed>();
  self.steps = &steps;
  self.StartRoutine(self.DestroySelfThenAwait());
  auto& hook = world.Create("hook").Add<Doomed>();
  hook.steps = &steps;
  hook.startOnDestroyed = true;
  world.DestroyNow(hook.object());
  // Read after both objects are gone, so a step taken during the destruction itself is allowed and
  // only later ones fail the test.
  int atDeath = steps;
  for (int i = 0; i < 3; ++i) world.Tick(0.016f);
  EXPECT_EQ(steps, atDeath);
  EXPECT_EQ(world.routines().activeCount(), 0u);
}
