#include "PhysicsTestSupport.h"

#include "platform/scene/Layers.h"

using namespace rescue;
using namespace rescue::testing;

namespace {

std::vector<std::string> Names(const std::vector<Collider*>& hits) {
  std::vector<std::string> out;
  for (Collider* c : hits) out.push_back(c->object().name());
  return out;
}

}  // namespace

TEST_F(PhysicsWorld, OverlapSphereFindsWhatTouchesOrIsInsideAndNothingElse) {
  struct Case {
    const char* name;
    float radius;  // query sphere at the origin
    bool hit;
  };
  // A unit box centred at (3, 0, 0), turned 45 degrees about y: its nearest corner points at the origin
  // from x = 3 - sqrt(0.5). Its world bounds reach further toward the origin only on the diagonals.
  SceneObject& box = Make("box", {3, 0, 0});
  box.transform().SetEulerAngles({0, 45, 0});
  With<BoxCollider>(box);
  const float corner = 3 - std::sqrt(0.5f);
  const Case cases[] = {
      {"touching the corner", corner, true},
      {"1 mm short of the corner", corner - 0.001f, false},
      {"well inside", 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(physics.OverlapSphere({}, c.radius).size(), c.hit ? 1u : 0u);
  }
  // Inside the bounds of the turned box (they span z -0.707..0.707 around x = 3) but clear of the box.
  EXPECT_TRUE(physics.OverlapSphere({3 - 0.6f, 0, 0.6f}, 0.05f).empty());
  // A query sphere wholly inside the box counts.
  EXPECT_EQ(physics.OverlapSphere({3, 0, 0}, 0.01f).size(), 1u);
}

TEST_F(PhysicsWorld, OverlapSphereReadsScaleAndEveryShape) {
  SceneObject& wide = Make("wide", {0, 0, 10});
  wide.transform().SetLocalScale({4, 1, 1});
  With<BoxCollider>(wide);  // spans x -2..2
  SceneObject& pill = Make("pill", {10, 0, 0});
  With<CapsuleCollider>(pill).height = 4;  // segment y -1.5..1.5, radius 0.5
  SceneObject& ball = Make("ball", {-10, 0, 0});
  ball.transform().SetLocalScale({1, 3, 1});
  With<SphereCollider>(ball);  // radius 0.5 x the largest scale = 1.5
  EXPECT_EQ(Names(physics.OverlapSphere({2.2f, 0, 10}, 0.21f)), (std::vector<std::string>{"wide"}));
  EXPECT_TRUE(physics.OverlapSphere({2.2f, 0, 10}, 0.19f).empty());
  EXPECT_EQ(Names(physics.OverlapSphere({10.7f, 1.5f, 0}, 0.21f)), (std::vector<std::string>{"pill"}));
  EXPECT_TRUE(physics.OverlapSphere({10, 2.3f, 0}, 0.29f).empty());  // past the top cap at y = 2
  EXPECT_EQ(Names(physics.OverlapSphere({-10, 0, 1.7f}, 0.21f)), (std::vector<std::string>{"ball"}));
  EXPECT_TRUE(physics.OverlapSphere({-10, 0, 1.7f}, 0.19f).empty());
}

TEST_F(PhysicsWorld, OverlapSphereListsEveryLiveColliderOncePerColliderInCreationOrder) {
  SceneObject& enemy = Make("enemy", {1, 0, 0});
  With<CapsuleCollider>(enemy);
  With<SphereCollider>(enemy, {0, 1.5f, 0});  // a second collider: a second entry
  Body(enemy);
  SceneObject& potion = Make("potion", {0, 0, 1});
  With<SphereCollider>(potion).isTrigger = true;
  SceneObject& wall = Make("wall", {-1, 0, 0});
  BoxCollider& wallBox = With<BoxCollider>(wall);
  SceneObject& hidden = Make("hidden", {0, 0, -1});
  With<BoxCollider>(hidden);
  hidden.SetActive(false);
  SceneObject& ally = Make("ally", {0, 1, 0});
  ally.SetLayer(Layers::NameToLayer("Ignore Raycast") >= 0 ? Layers::NameToLayer("Ignore Raycast") : 2);
  With<SphereCollider>(ally);
  // Created after the wall, but its collider is the first made: order follows the colliders.
  wall.transform().SetPosition({-1.2f, 0, 0});
  auto all = physics.OverlapSphere({}, 2);
  EXPECT_EQ(Names(all), (std::vector<std::string>{"enemy", "enemy", "potion", "wall", "ally"}));
  EXPECT_NE(all[0], all[1]);
  wallBox.SetEnabled(false);
  EXPECT_EQ(Names(physics.OverlapSphere({}, 2)), (std::vector<std::string>{"enemy", "enemy", "potion", "ally"}));
  // A layer mask leaves out the other layers.
  uint32_t allyMask = 1u << ally.layer();
  EXPECT_EQ(Names(physics.OverlapSphere({}, 2, allyMask)), (std::vector<std::string>{"ally"}));
  EXPECT_TRUE(physics.OverlapSphere({}, 2, 0).empty());
  // Queries need no step: a body moved by game code is found where it is now.
  enemy.transform().SetPosition({30, 0, 0});
  EXPECT_EQ(Names(physics.OverlapSphere({}, 2)), (std::vector<std::string>{"potion", "ally"}));
}

TEST(ColliderShapeTest, OrientedBoxesSeparateOnEdgeAxesAndCapsulesOnTheirSegment) {
  // Two boxes turned against each other whose bounds overlap but whose solids do not.
  auto a = ColliderShape::Box({0, 0, 0}, Quat::Euler(0, 45, 0), {0.5f, 0.5f, 0.5f});
  auto b = ColliderShape::Box({1.2f, 0, 1.2f}, Quat::Euler(0, 45, 0), {0.5f, 0.5f, 0.5f});
  EXPECT_TRUE(a.WorldBounds().Intersects(b.WorldBounds()));
  EXPECT_FALSE(a.Overlaps(b));
  auto c = ColliderShape::Box({0.7f, 0, 0.7f}, Quat::Euler(0, 45, 0), {0.5f, 0.5f, 0.5f});
  EXPECT_TRUE(a.Overlaps(c));
  // Edge against edge: the top edge of one (along x, at y = 0.707) crosses under the bottom edge of
  // the other (along z); only the axis across both edges (y) separates them.
  auto d = ColliderShape::Box({0, 0, 0}, Quat::Euler(45, 0, 0), {0.5f, 0.5f, 0.5f});
  auto e = ColliderShape::Box({0, 1.42f, 0}, Quat::Euler(0, 0, 45), {0.5f, 0.5f, 0.5f});
  EXPECT_FALSE(d.Overlaps(e));
  e.centre.y = 1.40f;
  EXPECT_TRUE(d.Overlaps(e));
  // A lying capsule over a box corner: the segment's middle decides, not its ends.
  auto pill = ColliderShape::Capsule({0, 1.0f, 0}, Quat::Euler(0, 0, 90), 1, 0.3f, 2.0f);
  auto block = ColliderShape::Box({0, 0, 0}, Quat::Identity(), {0.5f, 0.5f, 0.5f});
  EXPECT_FALSE(pill.Overlaps(block));  // gap 1.0 - 0.3 - 0.5 = 0.2
  pill.centre.y = 0.8f - 1e-5f;
  EXPECT_TRUE(pill.Overlaps(block));
  EXPECT_TRUE(block.Overlaps(pill));
  // Crossed capsules.
  auto p1 = ColliderShape::Capsule({0, 0, 0}, Quat::Identity(), 0, 0.25f, 2);
  auto p2 = ColliderShape::Capsule({0, 0.49f, 0}, Quat::Identity(), 2, 0.25f, 2);
  auto p3 = ColliderShape::Capsule({0, 0.51f, 0}, Quat::Identity(), 2, 0.25f, 2);
  EXPECT_TRUE(p1.Overlaps(p2));
  EXPECT_FALSE(p1.Overlaps(p3));
}
