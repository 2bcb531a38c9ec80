/*
 * Bakes small hand-made geometries straight through NavMesh::Bake, with no world or scene, and
 * probes where a character could stand. The probed spots are worked out from the box sizes, the
 * agent's measures and the cell size, so new defaults in NavBakeSettings can move an edge past a
 * probe. Further tests check that unusable input comes back as an error with a telling message,
 * and that settings read from JSON fall back to their defaults key by key.
 */
#include <gtest/gtest.h>

#include "NavTestWorld.h"
#include "platform/navigation/NavMesh.h"

using namespace rescue;
using namespace rescue::navtest;

namespace {

std::unique_ptr<NavMesh> BakeOrFail(const NavGeometry& g, const NavBakeSettings& s = {}) {
  auto r = NavMesh::Bake(g, s);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
  return r.ok() ? std::move(r.value()) : nullptr;
}

// Whether a character could stand at p: the mesh has a point right below or at it.
bool Walkable(const NavMesh& mesh, Vec3 p) {
  // NearestPoint may answer with a spot off to the side, as it does for a point inside a crate.
  // The flat distance therefore decides whether p itself is on the mesh, while the height gets
  // more room because the baked surface can lie slightly off the real floor.
  auto near = mesh.NearestPoint(p);
  return near && Flat(*near, p) < 0.02f && std::fabs(near->y - p.y) < 0.2f;
}

}  // namespace

TEST(NavMeshBake, GroundIsWalkableObstaclesAndBordersKeepTheAgentRadius) {
  NavGeometry g;
  g.ground.push_back(Floor(20, 20));
  g.obstacles.push_back(Box({0, 1, 0}, {2, 2, 2}));        // a crate, taller than a step
  g.obstacles.push_back(Box({5, 0.1f, 5}, {2, 0.2f, 2}));  // low, but solid all the same
  g.obstacles.push_back(Box({-5, 2.5f, -5}, {3, 1, 3}));   // hangs 2 m up: room to walk below
  g.obstacles.push_back(Box({-5, 1.2f, 5}, {3, 1, 3}));    // hangs 0.7 m up: no headroom
  auto mesh = BakeOrFail(g);
  ASSERT_TRUE(mesh);
  const float r = NavBakeSettings{}.agentRadius;

  EXPECT_TRUE(Walkable(*mesh, {3, 0, 3}));
  // The ground ends at x = -10 and the default radius is 0.25, so the mesh can reach no further
  // than about -9.75: -9.4 is inside, -9.8 is not.
  EXPECT_TRUE(Walkable(*mesh, {-9.4f, 0, 0}));
  EXPECT_FALSE(Walkable(*mesh, {-9.8f, 0, 0})) << "the ground's edge is kept an agent radius away";
  EXPECT_FALSE(Walkable(*mesh, {0, 0, 0})) << "under the crate";
  EXPECT_FALSE(Walkable(*mesh, {0, 2, 0})) << "on top of the crate";
  // The margin is the radius rounded up to whole cells.
  const float margin = std::ceil(r / NavBakeSettings{}.cellSize) * NavBakeSettings{}.cellSize;
  EXPECT_FALSE(Walkable(*mesh, {1 + r - 0.05f, 0, 0})) << "closer to the crate than the agent radius";
  // With a radius of 0.25 and cells of 0.1, for instance, ceil(2.5) gives 3 cells and a margin of
  // 0.3 from the crate's face at x = 1. The extra 0.15 is slack for where the mesh's edge falls.
  EXPECT_TRUE(Walkable(*mesh, {1 + margin + 0.15f, 0, 0}));
  EXPECT_FALSE(Walkable(*mesh, {5, 0.2f, 5})) << "obstacles are not walked on, however low";
  EXPECT_FALSE(Walkable(*mesh, {5, 0, 5}));
  // The default agent is 1.8 tall, so it fits under the clearance of 2 but not under the one of
  // 0.7.
  EXPECT_TRUE(Walkable(*mesh, {-5, 0, -5})) << "under a high overhang";
  EXPECT_FALSE(Walkable(*mesh, {-5, 0, 5})) << "under a low overhang";

  // A point inside the crate goes to the nearest free floor, outside the crate and its margin.
  auto out = mesh->NearestPoint({0.8f, 0.5f, 0.1f});
  ASSERT_TRUE(out);
  // From x = 0.8 the face at x = 1 is by far the closest, so the way out is on that side.
  EXPECT_GT(out->x, 1 + r - 0.05f);
  EXPECT_NEAR(out->y, 0, 0.11f);
}

TEST(NavMeshBake, TurnedBoxesAndSlopes) {
  NavGeometry g;
  g.ground.push_back(Floor(20, 20));
  // A wall 6 m long turned 45 degrees: it runs along (1, 0, -1).
  g.obstacles.push_back({{-6, 1, -6}, {3, 1, 0.25f}, Quat::Euler(0, 45, 0)});
  auto mesh = BakeOrFail(g);
  ASSERT_TRUE(mesh);
  EXPECT_FALSE(Walkable(*mesh, {-6, 0, -6}));
  // This spot is about 2.1 from the wall's centre, along its turned length and within its half
  // length of 3. The next one is 1.5 along the x axis: inside the wall if the rotation were
  // ignored, but about 1.06 from its turned centre line.
  EXPECT_FALSE(Walkable(*mesh, {-4.5f, 0, -7.5f})) << "along the turned wall";
  EXPECT_TRUE(Walkable(*mesh, {-4.5f, 0, -6})) << "where the wall would be if it were not turned";

  struct Slope {
    float degrees, limit;
    bool walkable;
  };
  for (Slope c : {Slope{20, 45, true}, Slope{40, 30, false}}) {
    NavBakeSettings s;
    s.agentSlope = c.limit;
    NavGeometry ramp;
    NavBox slab{{0, 0, 0}, {2, 0.25f, 4}, Quat::Euler(-c.degrees, 0, 0)};
    ramp.ground.push_back(slab);
    // A separate patch of level ground. Without it the ramp that is too steep would leave nothing
    // to walk on, and the bake would fail instead of giving a mesh to probe.
    ramp.ground.push_back(Floor(4, 4, {0, 0, 12}));
    auto m = BakeOrFail(ramp, s);
    ASSERT_TRUE(m);
    // The middle of the slab's upper face, turned along with the slab: at 20 degrees that is about
    // 0.235 above the centre and 0.086 to the side.
    Vec3 top = slab.centre + slab.rotation * Vec3{0, slab.halfSize.y, 0};
    EXPECT_EQ(Walkable(*m, top), c.walkable) << c.degrees << " degrees against a limit of " << c.limit;
    EXPECT_TRUE(Walkable(*m, {0, 0, 12}));
  }
}

TEST(NavMeshBake, BadInputIsAClearError) {
  struct Case {
    const char* what;
    NavGeometry geometry;
    NavBakeSettings settings;
    const char* message;
  };
  NavBakeSettings fine;
  NavBakeSettings tiny = fine;
  tiny.cellSize = 0.01f;
  // In each geometry the first braces hold the ground and the second the obstacles. The patch of
  // 0.3 is narrower than the agent's width of 0.5, and 500 units in cells of 0.01 make 50,000
  // cells a side, or 2.5 billion in all.
  std::vector<Case> cases = {
      {"no ground", {{}, {Box({0, 0, 0}, {1, 1, 1})}}, fine, "no ground"},
      {"ground narrower than an agent", {{Floor(0.3f, 0.3f)}, {}}, fine, "wide, flat and clear"},
      {"ground buried under an obstacle", {{Floor(4, 4)}, {Box({0, 1, 0}, {6, 2, 6})}}, fine, "wide, flat and clear"},
      {"too many cells", {{Floor(500, 500)}, {}}, tiny, "raise cellSize"},
      {"not a number", {{Box({NAN, 0, 0}, {1, 1, 1})}, {}}, fine, "not a number"},
  };
  for (const Case& c : cases) {
    auto r = NavMesh::Bake(c.geometry, c.settings);
    ASSERT_FALSE(r.ok()) << c.what;
    EXPECT_NE(r.error().find(c.message), std::string::npos) << c.what << ": " << r.error();
  }
}

TEST(NavBakeSettings, ReadFromSceneSettings) {
  std::vector<std::string> problems;
  NavBakeSettings d = NavBakeSettings::FromJson(Json(), problems);
  EXPECT_EQ(d, NavBakeSettings{});
  EXPECT_TRUE(problems.empty());
  EXPECT_FLOAT_EQ(d.agentRadius * 2, 0.5f);
  EXPECT_FLOAT_EQ(d.agentHeight, 1.8f);

  NavBakeSettings s = NavBakeSettings::FromJson(
      Json::parse(R"({"cellSize": 0.2, "agentRadius": 0.4, "agentHeight": 2, "agentClimb": 0.3, "agentSlope": 30})"),
      problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_FLOAT_EQ(s.cellSize, 0.2f);
  EXPECT_FLOAT_EQ(s.agentRadius, 0.4f);
  EXPECT_FLOAT_EQ(s.agentHeight, 2);
  EXPECT_FLOAT_EQ(s.agentClimb, 0.3f);
  EXPECT_FLOAT_EQ(s.agentSlope, 30);

  // Each bad key is named and keeps its default; the good ones still apply.
  NavBakeSettings bad = NavBakeSettings::FromJson(
      Json::parse(R"({"cellSize": -1, "agentSlope": 95, "agentHeight": "tall", "agentRadus": 1, "agentClimb": 0.2})"),
      problems);
  // Four of the five keys are bad: a negative size, a slope of 95, text for a number and a
  // misspelt name. The count holds only because `problems` was still empty after the two calls
  // before.
  ASSERT_EQ(problems.size(), 4u);
  std::string all;
  for (auto& p : problems) all += p + "\n";
  for (const char* key : {"cellSize", "agentSlope", "agentHeight", "agentRadus"})
    EXPECT_NE(all.find(key), std::string::npos) << key;
  EXPECT_FLOAT_EQ(bad.cellSize, NavBakeSettings{}.cellSize);
  EXPECT_FLOAT_EQ(bad.agentSlope, NavBakeSettings{}.agentSlope);
  EXPECT_FLOAT_EQ(bad.agentClimb, 0.2f);
}
