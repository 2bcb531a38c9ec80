/*
 * Checks that a mesh answered from the cache cannot be told from one baked directly. The first two
 * tests bake a small yard through NavBakeCache and through NavMesh::Bake, read reused() to learn
 * whether a kept tile served, and compare both meshes byte for byte. The last test looks at what
 * the cache holds on to: no failed bakes, and just a limited number of good ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "NavTestWorld.h"
#include "platform/navigation/NavBakeCache.h"

using namespace rescue;
using namespace rescue::navtest;

namespace {

NavGeometry Yard() {
  NavGeometry g;
  g.ground.push_back(Floor(20, 20));
  g.obstacles.push_back(Box({0, 1, 0}, {2, 2, 2}));
  g.obstacles.push_back(Box({5, 0.5f, -4}, {1, 1, 3}));
  return g;
}

// Bits are compared because == on floats takes 0.0f and -0.0f as equal, a difference the cache has
// to notice.
bool SameBits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

// The two meshes answer alike and hold the same tile, byte for byte.
void ExpectSameMesh(const NavMesh& a, const NavMesh& b) {
  EXPECT_EQ(TileBytes(a), TileBytes(b));
  EXPECT_EQ(a.polygonCount(), b.polygonCount());
  EXPECT_TRUE(SameBits(a.boundsMin(), b.boundsMin()));
  EXPECT_TRUE(SameBits(a.boundsMax(), b.boundsMax()));
  // Open floor, the floor under the crate, a spot one unit in from two edges of the ground, and a
  // point above the second box, whose top is at y = 1.
  for (Vec3 p : {Vec3{3, 0, 3}, Vec3{0, 0, 0}, Vec3{-9, 0, 9}, Vec3{5, 2, -4}}) {
    auto pa = a.NearestPoint(p), pb = b.NearestPoint(p);
    ASSERT_EQ(pa.has_value(), pb.has_value());
    if (pa) {
      EXPECT_TRUE(SameBits(*pa, *pb));
    }
  }
}

// A failed bake is recorded and becomes a null pointer, so callers must still ASSERT on the result
// before they dereference it.
std::unique_ptr<NavMesh> Baked(Result<std::unique_ptr<NavMesh>> r) {
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
  return r.ok() ? std::move(r.value()) : nullptr;
}

}  // namespace

TEST(NavBakeCache, TheSameInputsGiveTheSameMeshFromTheKeptTile) {
  NavBakeCache cache;
  auto first = Baked(cache.Bake(Yard(), {}));
  auto again = Baked(cache.Bake(Yard(), {}));
  auto fresh = Baked(NavMesh::Bake(Yard(), {}));
  ASSERT_TRUE(first && again && fresh);
  // Two bakes, one reuse: the first call had nothing to match, and `fresh` went round the cache.
  EXPECT_EQ(cache.reused(), 1);
  ExpectSameMesh(*again, *fresh);
  ExpectSameMesh(*first, *fresh);
}

TEST(NavBakeCache, AnyChangeToTheBitBakesAnew) {
  struct Change {
    const char* what;
    std::function<void(NavGeometry&, NavBakeSettings&)> apply;
  };
  // The first two changes are the strict ones: near 5 the least float step is about 0.0000005, and
  // minus zero even compares equal to the zero it replaces.
  const Change changes[] = {
      {"an obstacle moved by the least float step",
       [](NavGeometry& g, NavBakeSettings&) { g.obstacles[1].centre.x = std::nextafter(5.0f, 6.0f); }},
      {"a zero turned into minus zero", [](NavGeometry& g, NavBakeSettings&) { g.obstacles[0].centre.x = -0.0f; }},
      {"an obstacle gone", [](NavGeometry& g, NavBakeSettings&) { g.obstacles.pop_back(); }},
      {"two obstacles in the other order",
       [](NavGeometry& g, NavBakeSettings&) { std::swap(g.obstacles[0], g.obstacles[1]); }},
      {"a wider agent", [](NavGeometry&, NavBakeSettings& s) { s.agentRadius = 0.3f; }},
  };
  for (const Change& c : changes) {
    // A cache per change: with a shared one, the plain yard would be reused from the second round
    // on and reused() would no longer be 0.
    NavBakeCache cache;
    ASSERT_TRUE(Baked(cache.Bake(Yard(), {}))) << c.what;
    NavGeometry g = Yard();
    NavBakeSettings s;
    c.apply(g, s);
    auto changed = Baked(cache.Bake(g, s));
    auto fresh = Baked(NavMesh::Bake(g, s));
    ASSERT_TRUE(changed && fresh) << c.what;
    EXPECT_EQ(cache.reused(), 0) << c.what;
    SCOPED_TRACE(c.what);
    ExpectSameMesh(*changed, *fresh);
  }
}

TEST(NavBakeCache, KeepsTheLastFewBakesAndNoFailure) {
  NavBakeCache cache;
  NavGeometry broken = Yard();
  broken.obstacles[0].halfSize.y = std::nanf("");
  EXPECT_FALSE(cache.Bake(broken, {}).ok());
  EXPECT_FALSE(cache.Bake(broken, {}).ok()) << "a failure is not kept as a mesh";
  EXPECT_EQ(cache.reused(), 0);

  std::vector<NavGeometry> levels;
  // Runs to kKept inclusive, which makes one level more than the cache keeps. Each has its own z,
  // so none matches another and the last one pushes out the first.
  for (size_t i = 0; i <= NavBakeCache::kKept; ++i) {
    levels.push_back(Yard());
    levels.back().obstacles[0].centre.z = static_cast<float>(i);
  }
  for (const NavGeometry& g : levels) ASSERT_TRUE(Baked(cache.Bake(g, {})));
  ASSERT_TRUE(Baked(cache.Bake(levels.back(), {})));
  EXPECT_EQ(cache.reused(), 1) << "the latest is kept";
  ASSERT_TRUE(Baked(cache.Bake(levels.front(), {})));
  EXPECT_EQ(cache.reused(), 1) << "the oldest was let go";
}
