/*
 * Runs navigation inside a live world: colliders go in, the Navigation service bakes a mesh from
 * them, and agents move on it as the world ticks. The first test builds its colliders in code and
 * calls Rebake() itself, while the others load fixture scenes and rely on the load to bake. Two of
 * them load a second scene into the same world, to show that the earlier mesh does not linger.
 * Problems with settings or geometry are read from the log, so a LogCapture has to exist before
 * the load it watches.
 */
#include <gtest/gtest.h>

#include "NavTestWorld.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/loading/SceneManager.h"
#include "support/TestWorld.h"

using namespace rescue;
using namespace rescue::navtest;

namespace {

const std::string kFixtures = std::string(RESCUE_TEST_FIXTURES) + "/navigation/";

// The collider is returned so that callers can size it afterwards. Those edits count because the
// bake runs later, in an explicit Rebake().
template <class C>
C& Solid(World& world, const char* name, Vec3 at, const char* tag = "Untagged") {
  SceneObject& o = world.Create(name);
  o.SetTag(tag);
  o.transform().SetPosition(at);
  return o.Add<C>();
}

// Height is left out of the comparison, so callers need not know exactly how high the baked
// surface lies.
bool Walkable(Navigation& nav, Vec3 p) {
  auto near = nav.NearestPoint(p);
  return near && Flat(*near, p) < 0.05f;
}

}  // namespace

TEST(NavigationScene, BakesFromGroundCollidersWithTheOtherStaticOnesAsObstacles) {
  test::TestWorld world;
  Solid<BoxCollider>(world, "floor", {0, -0.5f, 0}, "Ground").size = {20, 1, 20};
  Solid<BoxCollider>(world, "not ground", {40, -0.5f, 0}).size = {10, 1, 10};
  // The centre at y = -2 and the radius of 2.5 put the top at y = 0.5, which is where the case
  // below probes it.
  Solid<SphereCollider>(world, "round floor", {0, -2, 40}, "Ground").radius = 2.5f;
  SceneObject& hidden = Solid<BoxCollider>(world, "hidden floor", {-40, -0.5f, 0}, "Ground").object();
  hidden.Get<BoxCollider>()->size = {10, 1, 10};
  // Here the whole object is inactive, while "switched off" below disables just the collider.
  // Either has to keep the shape out of the bake.
  hidden.SetActive(false);

  Solid<BoxCollider>(world, "crate", {0, 1, 0}, "Untagged").size = {2, 2, 2};
  Solid<CapsuleCollider>(world, "pillar", {6, 1, 0}).radius = 0.5f;
  Solid<BoxCollider>(world, "trigger", {5, 1, 5}).isTrigger = true;
  SceneObject& moving = Solid<BoxCollider>(world, "moving", {-5, 1, 5}).object();
  // The RigidBody sets this box apart from the static crate: something physics moves must not
  // leave a fixed hole in the mesh.
  moving.Add<RigidBody>().useGravity = false;
  Solid<BoxCollider>(world, "switched off", {5, 1, -5}).SetEnabled(false);
  SceneObject& walker = Solid<CapsuleCollider>(world, "walker", {-5, 0.9f, -5}).object();
  // The agent is disabled and its capsule must still be left out, or the floor would be cut away
  // under the agent's own feet.
  walker.Add<NavAgent>().SetEnabled(false);

  Navigation& nav = *world.Service<Navigation>();
  ASSERT_TRUE(nav.Rebake().ok());
  struct Case {
    const char* what;
    Vec3 at;
    bool walkable;
  };
  // Apart from the open ground, each probe is at the middle of one shape, so the answer depends on
  // whether that shape was taken in and not on margins.
  for (Case c : {Case{"open ground", {3, 0, 3}, true},
                 Case{"an untagged floor is no ground", {40, 0, 0}, false},
                 Case{"a sphere as ground goes in as its box", {0, 0.5f, 40}, true},
                 Case{"hidden ground is left out", {-40, 0, 0}, false},
                 Case{"a static crate cuts", {0, 0, 0}, false},
                 Case{"a static capsule cuts", {6, 0, 0}, false},
                 Case{"a trigger does not", {5, 0, 5}, true},
                 Case{"a body moved by physics does not", {-5, 0, 5}, true},
                 Case{"a disabled collider does not", {5, 0, -5}, true},
                 Case{"an agent's own collider does not", {-5, 0, -5}, true}})
    EXPECT_EQ(Walkable(nav, c.at), c.walkable) << c.what;

  // Without any ground the mesh goes.
  world.FindObject("floor")->SetTag("Untagged");
  // One ground has lost its tag, this one is hidden and "hidden floor" already was, so no ground
  // is left. Rebake() counts that as success, although NavMesh::Bake, given geometry without
  // ground, returns an error.
  world.FindObject("round floor")->SetActive(false);
  ASSERT_TRUE(nav.Rebake().ok());
  EXPECT_EQ(nav.mesh(), nullptr);
}

TEST(NavigationScene, ASceneFileBakesWithItsSettingsAndAgentsWalkToTheirConfiguredDestination) {
  test::TestWorld world;
  ASSERT_TRUE(world.scenes().LoadFile(kFixtures + "walled.json").ok());
  Navigation& nav = *world.Service<Navigation>();
  ASSERT_NE(nav.mesh(), nullptr);
  EXPECT_FLOAT_EQ(nav.mesh()->settings().agentRadius, 0.5f);
  EXPECT_FLOAT_EQ(nav.mesh()->settings().cellSize, 0.25f);
  EXPECT_FLOAT_EQ(nav.mesh()->settings().agentHeight, NavBakeSettings{}.agentHeight);

  NavAgent& guard = *world.FindObject("Guard")->Get<NavAgent>();
  NavAgent& sleeper = *world.FindObject("Sleeper")->Get<NavAgent>();
  EXPECT_EQ(guard.destination(), (Vec3{0, 0, 5}));
  // The guard's capsule hangs above the floor, so its rigid body falls under gravity unless physics
  // leaves its pose to the agent; if it did not, the agent would be put back on the mesh every
  // frame and never get up to speed.
  float lowest = 0, fastest = 0;
  // At 60 ticks a second this allows 10 seconds of game time, and the sleeper below gets 15.
  // Running out of ticks ends the loop quietly, so arrival is checked afterwards.
  for (int i = 0; i < 600 && !guard.hasArrived(); ++i) {
    world.Tick(kDt);
    lowest = std::min(lowest, guard.transform().position().y);
    fastest = std::max(fastest, guard.velocity().Magnitude());
  }
  ASSERT_TRUE(guard.hasArrived());
  EXPECT_LE(Flat(guard.transform().position(), {0, 0, 5}), 0.5f + 0.06f);
  // `lowest` starts at 0 and so records only dips below the floor, which is what a falling body
  // would show.
  EXPECT_GT(lowest, -0.01f);
  EXPECT_GT(fastest, 4.5f);
  EXPECT_EQ(sleeper.transform().position(), (Vec3{3, 0, -5})) << "a disabled agent stays put";

  // Enabled later, it walks to the destination its scene gave it.
  sleeper.SetEnabled(true);
  for (int i = 0; i < 900 && !sleeper.hasArrived(); ++i) world.Tick(kDt);
  EXPECT_LT(Flat(sleeper.transform().position(), {3, 0, 5}), 0.1f);
}

TEST(NavigationScene, BadSettingsAreReportedAndDefaultsUsed) {
  test::TestWorld world;
  LogCapture log;
  ASSERT_TRUE(world.scenes().LoadFile(kFixtures + "bad-settings.json").ok());
  Navigation& nav = *world.Service<Navigation>();
  ASSERT_NE(nav.mesh(), nullptr);
  // Neither a bad value for a known key nor a misspelt key fails the load: the mesh is still
  // baked, with the default settings throughout.
  EXPECT_EQ(nav.mesh()->settings(), NavBakeSettings{});
  EXPECT_TRUE(log.Contains("'cellSize' must be"));
  EXPECT_TRUE(log.Contains("unknown setting 'agentHeigth'"));
  EXPECT_TRUE(log.Contains("Bad settings")) << log.text();
}

TEST(NavigationScene, AFailedBakeIsReportedAndLeavesNoMesh) {
  test::TestWorld world;
  ASSERT_TRUE(world.scenes().LoadFile(kFixtures + "walled.json").ok());
  ASSERT_NE(world.Service<Navigation>()->mesh(), nullptr);
  // Created after the first load, so what it holds comes from the second one.
  LogCapture log;
  // The load itself succeeds even though the bake fails; the failure shows only in the log and in
  // the missing mesh.
  ASSERT_TRUE(world.scenes().LoadFile(kFixtures + "sliver.json").ok());  // ground too narrow to walk
  EXPECT_TRUE(log.Contains("scene 'Sliver': navigation bake: no ground is wide")) << log.text();
  EXPECT_EQ(world.Service<Navigation>()->mesh(), nullptr) << "not the last scene's mesh";
}

TEST(NavigationScene, AScenewithoutGroundHasNoMeshAndAgentsStand) {
  test::TestWorld world;
  LogCapture log;
  ASSERT_TRUE(world.scenes().LoadFile(kFixtures + "no-ground.json").ok());
  Navigation& nav = *world.Service<Navigation>();
  EXPECT_EQ(nav.mesh(), nullptr);
  // Has to come before SetDestination(), whose own message about the missing navigation mesh
  // contains the word counted here.
  EXPECT_EQ(log.Count("navigation"), 0) << "a scene without ground is not an error: " << log.text();
  NavAgent& walker = *world.FindObject("Walker")->Get<NavAgent>();
  EXPECT_FALSE(walker.SetDestination({5, 0, 5}));
  EXPECT_TRUE(log.Contains("no navigation mesh"));
  world.Tick(kDt);
  EXPECT_EQ(walker.transform().position(), (Vec3{}));
}

TEST(NavigationScene, ASceneSwitchBakesTheNewSceneAndKeptAgentsMoveOver) {
  test::TestWorld world;
  ASSERT_TRUE(world.scenes().LoadFile(kFixtures + "walled.json").ok());
  world.Tick(kDt);
  SceneObject& guard = *world.FindObject("Guard");
  // Marked before the second load so that the object outlives its scene; the `guard` reference is
  // used again after that load.
  world.KeepAcrossLoads(guard);
  ASSERT_TRUE(world.scenes().LoadFile(kFixtures + "far-yard.json").ok());
  world.Tick(kDt);
  Navigation& nav = *world.Service<Navigation>();
  ASSERT_NE(nav.mesh(), nullptr);
  EXPECT_GT(nav.mesh()->boundsMin().x, 29) << "the old yard's mesh is gone";
  // The new scene's agent is where its scene put it, not pulled onto the old yard's mesh.
  NavAgent& runner = *world.FindObject("Runner")->Get<NavAgent>();
  EXPECT_TRUE(runner.isOnNavMesh());
  EXPECT_LT(Flat(runner.transform().position(), {40, 0, 3}), 0.15f);
  // The kept guard stood far from the new yard: it is on the nearest point of the new mesh.
  NavAgent& kept = *guard.Get<NavAgent>();
  EXPECT_TRUE(kept.isOnNavMesh());
  // One tick is far too short to walk that distance, so a position past x = 30 shows that the
  // guard was put onto the new mesh.
  EXPECT_GT(kept.transform().position().x, 30);
  // The runner has 5 units to go, from x = 40 to x = 45, and 300 ticks give it 5 seconds.
  for (int i = 0; i < 300 && !runner.hasArrived(); ++i) world.Tick(kDt);
  EXPECT_LT(Flat(runner.transform().position(), {45, 0, 3}), 0.1f);
}

TEST(NavigationScene, ColliderReachingPastTheWorldsBoundIsReportedAndNothingIsBaked) {
  test::TestWorld world;
  LogCapture log;
  // As with the ground that is too narrow, the scene counts as loaded. The log names the collider
  // at fault, and no partial mesh is made from the rest.
  ASSERT_TRUE(world.scenes().LoadFile(kFixtures + "far-ground.json").ok());
  EXPECT_TRUE(log.Contains("the collider of 'Boulder' reaches beyond the world's bound")) << log.text();
  EXPECT_EQ(world.Service<Navigation>()->mesh(), nullptr);
  // No assertion follows: the tick is itself the check that a world left without a mesh can still
  // run a frame.
  world.Tick(kDt);
}
