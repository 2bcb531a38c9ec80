/*
 * Checks that a delayed destroy counts scaled game time, takes the children along and is dropped
 * when its object is hidden. The tests hold Ref handles, which turn false once their object is
 * destroyed, and step the world in fixed ticks.
 */
#include <gtest/gtest.h>

#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "support/GameTestSupport.h"
#include "util/DestroyAfterTime.h"

namespace rescue {
namespace {

constexpr float kDt = 0.05f;

TEST(DestroyAfterTimeTest, TheObjectGoesWithItsChildrenAfterTheDelayInGameTime) {
  struct Case { float delay, timeScale, goneAfter; };
  // A delay of 3 at half speed needs 6 s of ticks, while a delay of 0 is gone after the first
  // tick.
  for (Case c : {Case{3, 1, 3}, Case{3, 0.5f, 6}, Case{0, 1, kDt}}) {
    SCOPED_TRACE(testing::Message() << "delay " << c.delay << " at time scale " << c.timeScale);
    auto game = test::MakeGameWorld();
    World& world = **game;
    world.clock().SetTimeScale(c.timeScale);
    SceneObject& body = world.Create("Body");
    Ref<SceneObject> child(&world.Create("Child", &body.transform()));
    Ref<SceneObject> ref(&body);
    body.Add<DestroyAfterTime>().DestroyGameObject(c.delay);
    float t = 0;
    // t adds up unscaled tick time; the limit of 10 ends the loop if the object never goes.
    while (ref && t < 10) {
      world.Tick(kDt);
      t += kDt;
    }
    // Allows one tick either way, plus a little for rounding in the summed floats.
    EXPECT_NEAR(t, c.goneAfter, kDt + 1e-4f);
    EXPECT_FALSE(child);
  }
}

TEST(DestroyAfterTimeTest, AFrozenGameOrAnObjectHiddenMeanwhileKeepsTheObject) {
  auto game = test::MakeGameWorld();
  World& world = **game;
  SceneObject& frozen = world.Create("Frozen");
  SceneObject& hidden = world.Create("Hidden");
  Ref<SceneObject> a(&frozen), b(&hidden);
  frozen.Add<DestroyAfterTime>().DestroyGameObject(1);
  hidden.Add<DestroyAfterTime>().DestroyGameObject(1);
  hidden.SetActive(false);
  world.clock().SetTimeScale(0);
  // 40 ticks of 0.05 s make 2 s, twice the delay, so only the stopped clock can be keeping the
  // frozen object.
  for (int i = 0; i < 40; ++i) world.Tick(kDt);
  EXPECT_TRUE(a);
  world.clock().SetTimeScale(1);
  hidden.SetActive(true);  // its routine ended when it was hidden
  for (int i = 0; i < 40; ++i) world.Tick(kDt);
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
}

}  // namespace
}  // namespace rescue
