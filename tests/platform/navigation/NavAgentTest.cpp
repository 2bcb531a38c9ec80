#include <gtest/gtest.h>

#include "NavTestWorld.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace rescue;
using namespace rescue::navtest;

namespace {

// A 20 x 20 m floor split by a wall across x = -6..6 at z = 0; the way round is at either end.
NavGeometry WalledFloor() {
  NavGeometry g;
  g.ground.push_back(Floor(20, 20));
  g.obstacles.push_back(Box({0, 1, 0}, {12, 2, 0.5f}));
  return g;
}

NavGeometry OpenFloor(float size = 20) {
  NavGeometry g;
  g.ground.push_back(Floor(size, size));
  return g;
}

}  // namespace

TEST(NavAgent, WalksAroundAWallAndFacesItsWay) {
  NavWorld w;
  w.Bake(WalledFloor());
  NavAgent& a = w.Agent({0.3f, 0.7f, -5});  // a little off the mesh
  ASSERT_TRUE(a.SetDestination({0, 0, 5}));
  EXPECT_FALSE(a.isOnNavMesh()) << "an added agent joins at the next frame";
  w.world->Tick(kDt);
  ASSERT_TRUE(a.isOnNavMesh());
  EXPECT_NEAR(a.transform().position().y, 0, 0.01f) << "put on the mesh";
  float walked = 0, minFacing = 1;
  Vec3 last = a.transform().position();
  bool arrived = w.RunUntil(
      [&] {
        Vec3 p = a.transform().position();
        walked += Flat(p, last);
        last = p;
        // Never through the wall or closer to it than the agent's radius allows.
        float dx = std::max(std::fabs(p.x) - 6, 0.0f), dz = std::max(std::fabs(p.z) - 0.25f, 0.0f);
        EXPECT_GT(std::hypot(dx, dz), a.radius - 0.05f) << "at " << p.x << ", " << p.z;
        Vec3 v = a.velocity();
        Vec3 flat{v.x, 0, v.z};
        if (flat.Magnitude() > a.speed * 0.8f) minFacing = std::min(minFacing, Dot(a.transform().forward(), flat.Normalized()));
        return a.hasArrived();
      },
      20);
  ASSERT_TRUE(arrived);
  EXPECT_LT(Flat(a.transform().position(), {0, 0, 5}), 0.1f);
  EXPECT_NEAR(a.transform().position().y, 0, 0.11f);
  EXPECT_GT(walked, 2 * std::hypot(6.0f, 5.0f) - 0.5f) << "it went round the end of the wall";
  EXPECT_GT(minFacing, 0.9f) << "faces the way it walks once up to speed";
  EXPECT_NEAR(a.remainingDistance(), 0, 0.1f);
  EXPECT_LT(a.velocity().Magnitude(), 1e-3f);
}

TEST(NavAgent, StopsWithinTheStoppingDistanceAndBrakesWhenAsked) {
  struct Case {
    float stoppingDistance;
    bool autoBraking;
  };
  for (Case c : {Case{0, true}, Case{0, false}, Case{2, true}, Case{2, false}}) {
    SCOPED_TRACE(testing::Message() << "stopping distance " << c.stoppingDistance << ", braking " << c.autoBraking);
    NavWorld w;
    w.Bake(OpenFloor());
    NavAgent& a = w.Agent({0, 0, -8});
    a.stoppingDistance = c.stoppingDistance;
    a.autoBraking = c.autoBraking;
    ASSERT_TRUE(a.SetDestination({0, 0, 6}));
    // Speed 0.4 m short of the stopping point.
    float speedNearEnd = -1;
    ASSERT_TRUE(w.RunUntil(
        [&] {
          if (speedNearEnd < 0 && a.remainingDistance() - c.stoppingDistance < 0.4f && !a.pathPending())
            speedNearEnd = a.velocity().Magnitude();
          return a.hasArrived();
        },
        15));
    float left = Flat(a.transform().position(), {0, 0, 6});
    EXPECT_LE(left, c.stoppingDistance + 0.06f);
    EXPECT_GE(left, c.stoppingDistance - 0.15f) << "does not walk on much past the stopping distance";
    if (c.autoBraking) {
      EXPECT_LT(speedNearEnd, a.speed * 0.8f);
    } else if (c.stoppingDistance > 1) {
      EXPECT_GT(speedNearEnd, a.speed * 0.95f);
    }
    // It stands there, keeping its destination.
    Vec3 stood = a.transform().position();
    w.Run(1);
    EXPECT_LT(Flat(a.transform().position(), stood), 1e-3f);
    EXPECT_TRUE(a.hasDestination());
  }
}

TEST(NavAgent, IsStoppedHoldsStillAndKeepsTheDestination) {
  NavWorld w;
  w.Bake(OpenFloor());
  NavAgent& a = w.Agent({0, 0, -8});
  a.SetDestination({0, 0, 8});
  w.Run(1);
  a.isStopped = true;
  w.Run(kDt);
  Vec3 held = a.transform().position();
  EXPECT_GT(held.z, -7.5f) << "it had started walking";
  a.SetDestination({5, 0, 8});  // a new destination while stopped is kept, not walked to
  w.Run(2);
  EXPECT_LT(Flat(a.transform().position(), held), 1e-3f);
  EXPECT_EQ(a.destination(), (Vec3{5, 0, 8}));
  a.isStopped = false;
  ASSERT_TRUE(w.RunUntil([&] { return a.hasArrived(); }, 10));
  EXPECT_LT(Flat(a.transform().position(), {5, 0, 8}), 0.1f);
}

TEST(NavAgent, DisabledAgentsStandAndIgnoreDestinations) {
  NavWorld w;
  w.Bake(WalledFloor());
  NavAgent& a = w.Agent({0, 0, -5});
  a.SetDestination({0, 0, 5});
  w.Run(0.5f);
  a.SetEnabled(false);
  EXPECT_FALSE(a.isOnNavMesh());
  EXPECT_EQ(w.nav().crowdSize(), 0);
  Vec3 at = a.transform().position();
  EXPECT_FALSE(a.SetDestination({8, 0, -8}));
  w.Run(2);
  EXPECT_EQ(a.transform().position(), at);

  // Moved by game code while disabled (here into the wall), then enabled: it lands on the nearest mesh point.
  a.transform().SetPosition({1, 0.5f, 0.1f});
  w.Run(kDt);
  EXPECT_EQ(a.transform().position(), (Vec3{1, 0.5f, 0.1f})) << "a disabled agent does not touch its object";
  a.SetEnabled(true);
  Vec3 placed = a.transform().position();
  EXPECT_TRUE(a.isOnNavMesh());
  EXPECT_GT(placed.z, 0.25f + a.radius - 0.05f);
  EXPECT_LT(Flat(placed, {1, 0, 0.1f}), 1.0f);
  EXPECT_NEAR(placed.y, 0, 0.11f);
  w.Run(1);
  EXPECT_LT(Flat(a.transform().position(), placed), 1e-3f) << "the old destination went with the disabling";

  // Hidden objects leave the crowd the same way.
  a.SetDestination({0, 0, 8});
  a.object().SetActive(false);
  EXPECT_EQ(w.nav().crowdSize(), 0);
  Vec3 hidden = a.transform().position();
  w.Run(1);
  EXPECT_EQ(a.transform().position(), hidden);
}

TEST(NavAgent, ANewSpeedAppliesAtOnce) {
  NavWorld w;
  w.Bake(OpenFloor(40));
  NavAgent& a = w.Agent({0, 0, -18});
  a.speed = 2;
  a.SetDestination({0, 0, 18});
  w.Run(1.5f);
  EXPECT_NEAR(a.velocity().Magnitude(), 2, 0.05f);
  a.speed = 6;
  float z0 = a.transform().position().z;
  w.Run(kDt);
  EXPECT_NEAR(a.velocity().Magnitude(), 6, 0.2f);
  EXPECT_NEAR((a.transform().position().z - z0) / kDt, 6, 0.3f);
  a.speed = 1;
  w.Run(kDt);
  EXPECT_NEAR(a.velocity().Magnitude(), 1, 0.05f);
}

TEST(NavAgent, TwoAgentsCrossingKeepApart) {
  NavWorld w;
  w.Bake(OpenFloor());
  NavAgent& a = w.Agent({-6, 0, 0}, "a");
  NavAgent& b = w.Agent({6, 0, 0.05f}, "b");
  a.SetDestination({6, 0, 0});
  b.SetDestination({-6, 0, 0});
  float closest = 100;
  ASSERT_TRUE(w.RunUntil(
      [&] {
        closest = std::min(closest, Flat(a.transform().position(), b.transform().position()));
        return a.hasArrived() && b.hasArrived();
      },
      20));
  EXPECT_GE(closest, (a.radius + b.radius) * 0.9f);
  EXPECT_LT(Flat(a.transform().position(), {6, 0, 0}), 0.1f);
  EXPECT_LT(Flat(b.transform().position(), {-6, 0, 0}), 0.1f);
}

TEST(NavAgent, ADestinationOffTheMeshLeadsToTheNearestReachablePoint) {
  NavWorld w;
  NavGeometry g = OpenFloor();
  g.ground.push_back(Floor(4, 4, {0, 0, 20}));  // an island across a gap
  w.Bake(g);
  struct Case {
    Vec3 destination;
    Vec3 expected;
  };
  const NavBakeSettings s;
  const float edge = 10 - std::ceil(s.agentRadius / s.cellSize) * s.cellSize;  // where the mesh ends
  for (Case c : {Case{{3, 0, 30}, {3, 0, edge}},      // beyond the edge: the edge
                 Case{{0, 0, 20}, {0, 0, edge}},      // on the island: the nearest point this side
                 Case{{-4, 3, 0}, {-4, 0, 0}}}) {       // in the air: the floor below
    NavAgent& a = w.Agent({0, 0, 0});
    ASSERT_TRUE(a.SetDestination(c.destination));
    EXPECT_TRUE(w.RunUntil([&] { return a.hasArrived(); }, 15)) << c.destination.x << ", " << c.destination.z;
    EXPECT_LT(Flat(a.transform().position(), c.expected), 0.2f) << c.destination.x << ", " << c.destination.z;
    w.world->DestroyNow(a.object());
  }
}

TEST(NavAgent, GameCodeMovingTheObjectMovesTheAgent) {
  NavWorld w;
  w.Bake(WalledFloor());
  NavAgent& a = w.Agent({0, 0, -5});
  a.SetDestination({0, 0, -8});
  w.Run(0.2f);
  a.transform().SetPosition({4, 0, 5});  // across the wall
  ASSERT_TRUE(w.RunUntil([&] { return a.hasArrived(); }, 15));
  EXPECT_LT(Flat(a.transform().position(), {0, 0, -8}), 0.1f);
  EXPECT_TRUE(a.Warp({-3, 0, 6}));
  EXPECT_LT(Flat(a.transform().position(), {-3, 0, 6}), 1e-3f);
}

TEST(NavAgent, CrowdGrowsRebakesKeepAgentsAndDestroyedAgentsLeave) {
  NavWorld w;
  w.Bake(OpenFloor(40));
  std::vector<NavAgent*> agents;
  for (int i = 0; i < 100; ++i) {
    agents.push_back(&w.Agent({-15.0f + (i % 10) * 3, 0, -15.0f + (i / 10)}));
    agents.back()->SetDestination({-15.0f + (i % 10) * 3, 0, 5.0f + (i / 10) * 1.5f});
  }
  w.world->Tick(kDt);
  EXPECT_EQ(w.nav().crowdSize(), 100);
  w.Run(0.5f);
  // A new mesh with a wall across the way: everyone keeps walking to the same place.
  NavGeometry g = OpenFloor(40);
  g.obstacles.push_back(Box({0, 1, 0}, {30, 2, 0.5f}));
  w.Bake(g);
  EXPECT_EQ(w.nav().crowdSize(), 100);
  for (int i = 0; i < 100; i += 2) w.world->DestroyNow(agents[i]->object());
  EXPECT_EQ(w.nav().crowdSize(), 50);
  int arrived = 0;
  w.RunUntil(
      [&] {
        arrived = 0;
        for (int i = 1; i < 100; i += 2) arrived += agents[i]->hasArrived();
        return arrived == 50;
      },
      30);
  EXPECT_EQ(arrived, 50);
  for (int i = 1; i < 100; i += 2)
    EXPECT_LT(Flat(agents[i]->transform().position(), agents[i]->destination()), 0.5f) << i;
  w.nav().ClearMesh();
  EXPECT_EQ(w.nav().crowdSize(), 0);
  EXPECT_FALSE(agents[1]->isOnNavMesh());
}

TEST(NavAgent, DebugLinesShowTheMeshAndTheWayAhead) {
  NavWorld w;
  w.Bake(WalledFloor());
  EXPECT_TRUE(w.nav().DebugLines(false, true).empty());
  auto mesh = w.nav().DebugLines(true, false);
  EXPECT_GT(mesh.size(), 8u);
  NavAgent& a = w.Agent({0, 0, -5});
  a.SetDestination({0, 0, 5});
  w.Run(0.1f);
  auto path = w.nav().DebugLines(false, true);
  ASSERT_FALSE(path.empty());
  EXPECT_LT(Flat(path.front().from, a.transform().position()), 1e-3f);
  for (size_t i = 1; i < path.size(); ++i) EXPECT_EQ(path[i].from, path[i - 1].to) << "one joined line";
  EXPECT_LT(Flat(path.back().to, {0, 0, 5}), 0.1f);
}

TEST(NavAgent, ChasesADestinationSetEveryFrame) {
  // Destinations that move a little every frame (a follower after the hero) must not hold the
  // agent back: it keeps its pace and catches up around the wall.
  NavWorld w;
  NavGeometry g;
  g.ground.push_back(Floor(60, 20));
  g.obstacles.push_back(Box({-7.5f, 1, 0}, {45, 2, 0.5f}));  // open only past x = 15
  w.Bake(g);
  NavAgent& chaser = w.Agent({-20, 0, -5});
  chaser.speed = 5;
  chaser.stoppingDistance = 1;
  Vec3 hero{-20, 0, 5};
  float caughtAt = -1;
  for (int i = 0; i < 60 * 20 && caughtAt < 0; ++i) {
    hero.x = std::min(hero.x + 2.0f * kDt, 25.0f);
    chaser.SetDestination(hero);
    w.world->Tick(kDt);
    if (Flat(chaser.transform().position(), hero) < 1.5f) caughtAt = i * kDt;
  }
  ASSERT_GT(caughtAt, 0) << "never caught up; it is at " << chaser.transform().position().x << ", "
                         << chaser.transform().position().z;
  // Round the wall's end at x = 15 and back: about 2 x 36 m at 5 m/s against a hero at 2 m/s.
  EXPECT_LT(caughtAt, 12);
}

TEST(NavAgent, FarOffPointsFromGameCodeAreClampedToTheWorldBeforeTheMeshSeesThem) {
  NavWorld w;
  w.Bake(WalledFloor());
  NavAgent& a = w.Agent({0, 0, -5});
  LogCapture log;
  // A destination past the world's edge leads to the far edge of the mesh, toward it.
  ASSERT_TRUE(a.SetDestination({0, 0, -1e20f}));
  EXPECT_EQ(a.destination().z, -kWorldBound);
  ASSERT_TRUE(w.RunUntil([&] { return a.hasArrived(); }, 15));
  EXPECT_LT(a.transform().position().z, -9.0f);
  // Not a number: refused, and the old destination stands.
  EXPECT_FALSE(a.SetDestination({std::nanf(""), 0, 0}));
  EXPECT_TRUE(log.Contains("not a number"));
  EXPECT_EQ(a.destination().z, -kWorldBound);
  // Game code throwing the object far away: the agent comes back onto the mesh.
  a.transform().SetPosition({-1e12f, 0, 0});
  w.Run(0.5f);
  Vec3 at = a.transform().position();
  EXPECT_TRUE(std::fabs(at.x) <= 10.5f && std::fabs(at.z) <= 10.5f) << at.x << ", " << at.z;
}

// Idle agents far from anyone walking sit out the crowd's step; that must change nothing. The same
// scene runs with and without it, bit for bit: a walker heads into a standing group and shoves it,
// and a lone agent left standing for a while sets off later.
TEST(NavAgent, SettledAgentsSittingOutTheCrowdStepChangeNothing) {
  struct Scene {
    NavWorld w;
    std::vector<NavAgent*> agents;
    explicit Scene(bool park) {
      w.nav().SetParkSettledAgents(park);
      w.Bake(OpenFloor(60));
      for (Vec3 at : {Vec3{-15, 0, 0.2f}, Vec3{0, 0, 0}, Vec3{1.3f, 0, 0}, Vec3{0, 0, 1.3f}, Vec3{14, 0, 8}})
        agents.push_back(&w.Agent(at));
      agents[0]->SetDestination({0, 0, 0});  // where a member of the group stands
    }
  };
  Scene parked(true), stepped(false);
  const Vec3 groupStart = parked.agents[1]->transform().position();
  int mostParked = 0, fewestParkedWhilePassing = 100;
  float groupPushed = 0;
  for (int frame = 0; frame < 12 * 60; ++frame) {
    if (frame == 5 * 60)
      for (Scene* s : {&parked, &stepped}) s->agents[4]->SetDestination({4, 0, 8});
    parked.w.world->Tick(kDt);
    stepped.w.world->Tick(kDt);
    for (size_t i = 0; i < parked.agents.size(); ++i) {
      Vec3 p = parked.agents[i]->transform().position(), q = stepped.agents[i]->transform().position();
      Vec3 v = parked.agents[i]->velocity(), u = stepped.agents[i]->velocity();
      ASSERT_EQ(std::memcmp(&p, &q, sizeof p), 0) << "agent " << i << " at frame " << frame;
      ASSERT_EQ(std::memcmp(&v, &u, sizeof v), 0) << "agent " << i << " at frame " << frame;
    }
    ASSERT_EQ(stepped.w.nav().parkedCount(), 0);
    mostParked = std::max(mostParked, parked.w.nav().parkedCount());
    if (Flat(parked.agents[0]->transform().position(), groupStart) < 2)
      fewestParkedWhilePassing = std::min(fewestParkedWhilePassing, parked.w.nav().parkedCount());
    groupPushed = std::max(groupPushed, Flat(parked.agents[1]->transform().position(), groupStart));
  }
  EXPECT_EQ(mostParked, 4) << "the group and the lone agent sat out while the walker was far";
  EXPECT_EQ(fewestParkedWhilePassing, 0) << "the walker's coming brought the group back";
  EXPECT_GT(groupPushed, 0.01f) << "the walker pushed the group";
  EXPECT_LT(Flat(parked.agents[4]->transform().position(), {4, 0, 8}), 0.2f);
}
