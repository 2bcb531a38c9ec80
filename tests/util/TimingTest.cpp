/*
 * Drives a Timing component through a real game world: Start sets up the clock, Key sends the A
 * key, and the checks read time scale and physics step back from the clock. Scale and step must be
 * on the clock before the first tick, because those are the values the tests expect back on
 * release.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "support/GameTestSupport.h"
#include "util/Timing.h"

namespace rescue {
namespace {

constexpr float kDt = 1.0f / 60;

class TimingTest : public ::testing::Test {
 protected:
  // A Timing that starts with the clock at this scale and step.
  Timing& Start(float factor, float scale = 1, float step = 0.02f) {
    world().clock().SetTimeScale(scale);
    world().clock().SetPhysicsStep(step);
    Timing& t = world().Create("Timing").Add<Timing>();
    t.timeScaleFactor = factor;
    world().Tick(kDt);
    return t;
  }
  void Key(bool down) {
    world().input().QueueKey(Key::A, down);
    world().Tick(kDt);
  }

  std::unique_ptr<test::GameWorld> game = test::MakeGameWorld();
  World& world() { return **game; }
};

TEST_F(TimingTest, HoldingAScalesTimeAndThePhysicsStepAndReleasingRestoresWhatItFound) {
  struct Case { float factor, scale, step, heldScale, heldStep; };
  for (Case c : {Case{0.25f, 1, 0.02f, 0.25f, 0.005f}, Case{3, 1, 0.02f, 3, 0.06f}, Case{0.25f, 0.5f, 0.01f, 0.25f, 0.005f}}) {
    SCOPED_TRACE(testing::Message() << "factor " << c.factor << " from scale " << c.scale);
    // A fresh world keeps the previous case's Timing and clock out of this one. In the last case
    // the held scale is the factor itself, 0.25, not 0.5 * 0.25, and the step keeps its ratio to
    // the scale: 0.01 / 0.5 = 0.005 / 0.25.
    game = test::MakeGameWorld();
    Start(c.factor, c.scale, c.step);
    EXPECT_FLOAT_EQ(world().clock().timeScale(), c.scale);

    Key(true);
    world().Tick(kDt);  // held over several frames
    EXPECT_FLOAT_EQ(world().clock().timeScale(), c.heldScale);
    EXPECT_FLOAT_EQ(world().clock().physicsStep(), c.heldStep);

    Key(false);
    EXPECT_FLOAT_EQ(world().clock().timeScale(), c.scale);
    EXPECT_FLOAT_EQ(world().clock().physicsStep(), c.step);
  }
}

TEST_F(TimingTest, APauseStaysWhileAIsUpAndReleasingAStillRestoresTheFirstFrameValues) {
  Start(0.25f);
  world().clock().SetTimeScale(0);  // the pause page freezing the game
  // Several frames with A up would expose a Timing that writes the scale on idle frames.
  for (int i = 0; i < 5; ++i) world().Tick(kDt);
  EXPECT_FLOAT_EQ(world().clock().timeScale(), 0);
  world().clock().SetTimeScale(1);  // resumed

  Key(true);
  EXPECT_FLOAT_EQ(world().clock().timeScale(), 0.25f);
  world().clock().SetTimeScale(0);  // paused while A is held: A wins while it is down
  world().Tick(kDt);
  EXPECT_FLOAT_EQ(world().clock().timeScale(), 0.25f);
  Key(false);
  EXPECT_FLOAT_EQ(world().clock().timeScale(), 1);
  EXPECT_FLOAT_EQ(world().clock().physicsStep(), 0.02f);
}

TEST_F(TimingTest, AFactorOfZeroFreezesTheGameButKeepsAPhysicsStepThatCanAdvance) {
  Start(0);
  Key(true);
  EXPECT_FLOAT_EQ(world().clock().timeScale(), 0);
  // Scaling the step by the factor would give 0.02 * 0 = 0, so any positive step passes here.
  EXPECT_GT(world().clock().physicsStep(), 0);
  Key(false);
  EXPECT_FLOAT_EQ(world().clock().timeScale(), 1);
  EXPECT_FLOAT_EQ(world().clock().physicsStep(), 0.02f);
}

}  // namespace
}  // namespace rescue
