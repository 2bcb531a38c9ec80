#include "PhysicsTestSupport.h"
#include "support/TestWorld.h"

using namespace rescue;
using namespace rescue::testing;

namespace {

using C = RigidBodyConstraints;

float Angle(Quat a, Quat b) { return Quat::Angle(a, b); }

struct PushCase {
  const char* name;
  RigidBodyConstraints constraints;
  bool movesX, movesY, movesZ, turns;
};

}  // namespace

// A kinematic box sweeps diagonally (and a little upward) through a free-floating box, hitting it
// off its centre, so an unconstrained body both moves along every axis and turns.
TEST_F(PhysicsWorld, ConstraintSetsDecideHowAPushMovesABody) {
  const PushCase cases[] = {
      {"None", C::None, true, true, true, true},
      {"RotationLock", C::RotationLock, true, true, true, false},
      {"LaneLock", C::LaneLock, true, false, false, false},
      {"FullLock", C::FullLock, false, false, false, false},
  };
  for (const PushCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestWorld w;
    SceneObject& target = w.Create("target");
    target.Add<BoxCollider>();
    RigidBody& rb = target.Add<RigidBody>();
    rb.useGravity = false;
    rb.constraints = c.constraints;
    SceneObject& pusher = w.Create("pusher");
    pusher.Add<BoxCollider>().size = {1, 1, 1};
    pusher.Add<RigidBody>().isKinematic = true;
    Vec3 start{-1.6f, -0.6f, -1.3f};
    Vec3 dir = Vec3{1, 0.4f, 1}.Normalized();
    for (int i = 0; i < 50; ++i) {
      pusher.transform().SetPosition(start + dir * (2.5f * 0.02f * static_cast<float>(i)));
      w.Tick(0.02f);
    }
    Vec3 p = target.transform().position();
    Quat q = target.transform().rotation();
    auto moved = [](float v) { return std::fabs(v) > 0.05f; };
    EXPECT_EQ(moved(p.x), c.movesX) << p.x;
    EXPECT_EQ(moved(p.y), c.movesY) << p.y;
    EXPECT_EQ(moved(p.z), c.movesZ) << p.z;
    EXPECT_EQ(Angle(q, Quat::Identity()) > 1.0f, c.turns) << Angle(q, Quat::Identity());
    // Frozen axes are not merely small: they are never written.
    if (!c.movesX) {
      EXPECT_EQ(p.x, 0.0f);
    }
    if (!c.movesY) {
      EXPECT_EQ(p.y, 0.0f);
    }
    if (!c.movesZ) {
      EXPECT_EQ(p.z, 0.0f);
    }
    if (!c.turns) {
      EXPECT_EQ(q, Quat::Identity());
    }
    // The read-back velocity never has a frozen component.
    if (!c.movesY) {
      EXPECT_EQ(rb.velocity.y, 0.0f);
    }
  }
}

TEST_F(PhysicsWorld, RawFlagsCombineAxesTheNamedSetsDoNotCover) {
  SceneObject& target = Make("target", {});
  With<SphereCollider>(target);
  RigidBody& rb = Body(target);
  rb.SetConstraintFlags(static_cast<uint32_t>(C::FreezePositionY | C::RotationLock));
  EXPECT_EQ(rb.constraintFlags(), 0b111010u);
  EXPECT_TRUE(rb.IsFrozen(C::FreezePositionY));
  EXPECT_FALSE(rb.IsFrozen(C::FreezePositionX));
  rb.velocity = {1, 1, 1};
  Run(0.5f);
  Vec3 p = target.transform().position();
  EXPECT_NEAR(p.x, 0.5f, 0.02f);
  EXPECT_EQ(p.y, 0.0f);
  EXPECT_NEAR(p.z, 0.5f, 0.02f);
  EXPECT_EQ(rb.velocity.y, 0.0f);
}

TEST_F(PhysicsWorld, GravityPullsOnlyWhenAskedAndStaticGroundHolds) {
  SceneObject& ground = Make("ground", {0, -0.5f, 0});
  With<BoxCollider>(ground).size = {20, 1, 20};
  SceneObject& falling = Make("falling", {0, 3, 0});
  With<SphereCollider>(falling);
  Body(falling, C::RotationLock, true);
  SceneObject& floating = Make("floating", {4, 3, 0});
  With<SphereCollider>(floating);
  Body(floating, C::RotationLock, false);
  // A body whose only collider is a trigger falls through everything.
  SceneObject& ghost = Make("ghost", {-4, 3, 0});
  With<SphereCollider>(ghost).isTrigger = true;
  Body(ghost, C::None, true);
  Run(2.5f);
  EXPECT_LT(ghost.transform().position().y, -20.0f);
  // Resting on the ground's top face (y = 0) with its radius.
  EXPECT_NEAR(falling.transform().position().y, 0.5f, 0.03f);
  EXPECT_EQ(floating.transform().position().y, 3.0f);
}

TEST_F(PhysicsWorld, OverlappingSolidBodiesPushEachOtherApart) {
  SceneObject& a = Make("a", {0, 0, 0});
  With<CapsuleCollider>(a);
  Body(a, C::RotationLock);
  SceneObject& b = Make("b", {0.3f, 0, 0.1f});
  With<CapsuleCollider>(b);
  Body(b, C::RotationLock);
  Run(1.0f);
  Vec3 d = b.transform().position() - a.transform().position();
  EXPECT_GE(std::hypot(d.x, d.z), 1.0f - 0.02f);
  // Pushed apart sideways, not up: neither leaves its height by much.
  EXPECT_NEAR(a.transform().position().y, 0.0f, 0.05f);
}

TEST_F(PhysicsWorld, KinematicBodiesFollowTheirTransformsAndPushOthers) {
  // The pusher's collider sits on a child: it moves with the body it belongs to.
  SceneObject& pusher = Make("pusher", {-2, 0, 0});
  Body(pusher).isKinematic = true;
  SceneObject& blade = world.Create("blade", &pusher.transform());
  blade.transform().SetLocalPosition({0.5f, 0, 0});
  With<BoxCollider>(blade);
  SceneObject& crate = Make("crate", {0.5f, 0, 0});
  With<BoxCollider>(crate);
  RigidBody& crateBody = Body(crate, C::LaneLock);
  for (int i = 0; i < 60; ++i) {
    pusher.transform().SetPosition({-2.0f + 0.05f * static_cast<float>(i), 0, 0});
    world.Tick(0.02f);
    // Never written back: the transform holds exactly what was set.
    ASSERT_EQ(pusher.transform().position(), Vec3(-2.0f + 0.05f * static_cast<float>(i), 0, 0));
  }
  // The blade's front face ended at x = 1.45; the crate (half size 0.5) sits beyond it.
  EXPECT_GE(crate.transform().position().x, 1.45f + 0.5f - 0.05f);
  // The blade slides out on its own: the body's part moves with it.
  crateBody.velocity = {};
  crate.transform().SetPosition({1.95f, 0, 0});
  for (int i = 1; i <= 20; ++i) {
    blade.transform().SetLocalPosition({0.5f + 0.05f * static_cast<float>(i), 0, 0});
    world.Tick(0.02f);
  }
  EXPECT_GE(crate.transform().position().x, 2.45f + 0.5f - 0.05f);
}

TEST_F(PhysicsWorld, ABodyWhosePoseIsOwnedElsewhereIsNeverWrittenBackButStillPushes) {
  SceneObject* owned = nullptr;
  physics.SetPoseOwnerQuery([&owned](SceneObject& o) { return &o == owned; });
  SceneObject& walker = Make("walker", {-2, 0, 0});
  With<CapsuleCollider>(walker);
  Body(walker, C::RotationLock);
  owned = &walker;
  SceneObject& other = Make("other", {-0.5f, 0, 0});
  With<CapsuleCollider>(other);
  RigidBody& otherBody = Body(other, C::RotationLock);
  otherBody.velocity = {-3, 0, 0};  // runs into the walker, which must not give way
  for (int i = 0; i < 50; ++i) {
    walker.transform().SetPosition({-2.0f + 0.02f * static_cast<float>(i), 0, 0});
    world.Tick(0.02f);
    ASSERT_EQ(walker.transform().position(), Vec3(-2.0f + 0.02f * static_cast<float>(i), 0, 0));
  }
  EXPECT_GE(other.transform().position().x - walker.transform().position().x, 1.0f - 0.05f);
  // Handed back to physics, the body is pushed again.
  owned = nullptr;
  otherBody.velocity = {-3, 0, 0};
  Vec3 before = walker.transform().position();
  Run(0.5f);
  EXPECT_LT(walker.transform().position().x, before.x - 0.1f);
}

TEST_F(PhysicsWorld, DisabledCollidersAndHiddenObjectsDoNotBlock) {
  enum class Wall { Solid, Disabled, Hidden, DisabledThenEnabled };
  for (Wall how : {Wall::Solid, Wall::Disabled, Wall::Hidden, Wall::DisabledThenEnabled}) {
    SCOPED_TRACE(static_cast<int>(how));
    test::TestWorld w;
    SceneObject& wall = w.Create("wall");
    wall.transform().SetPosition({2, 0, 0});
    BoxCollider& box = wall.Add<BoxCollider>();
    box.size = {1, 4, 4};
    SceneObject& ball = w.Create("ball");
    ball.Add<SphereCollider>();
    RigidBody& rb = ball.Add<RigidBody>();
    rb.useGravity = false;
    rb.constraints = C::LaneLock;
    w.Tick(0.02f);
    if (how == Wall::Disabled || how == Wall::DisabledThenEnabled) box.SetEnabled(false);
    if (how == Wall::Hidden) wall.SetActive(false);
    w.Tick(0.02f);
    if (how == Wall::DisabledThenEnabled) box.SetEnabled(true);
    rb.velocity = {4, 0, 0};
    for (int i = 0; i < 50; ++i) w.Tick(0.02f);
    bool passed = ball.transform().position().x > 3;
    EXPECT_EQ(passed, how == Wall::Disabled || how == Wall::Hidden) << ball.transform().position().x;
  }
}

TEST_F(PhysicsWorld, ObjectsDestroyedOrChangedBetweenStepsLeaveTheWorldConsistent) {
  SceneObject& ground = Make("ground", {7.5f, -0.5f, 0});
  With<BoxCollider>(ground).size = {40, 1, 20};
  std::vector<SceneObject*> balls;
  for (int i = 0; i < 6; ++i) {
    SceneObject& b = Make("ball" + std::to_string(i), {static_cast<float>(i) * 3.0f, 1, 0});
    With<SphereCollider>(b);
    Body(b, C::RotationLock, true);
    balls.push_back(&b);
  }
  Run(0.2f);
  world.DestroyNow(*balls[0]);
  world.Destroy(*balls[1]);
  balls[2]->Remove(*balls[2]->Get<RigidBody>());  // becomes a static collider in the air
  balls[3]->SetActive(false);
  balls[4]->Get<SphereCollider>()->radius = 1.0f;  // grows: its shape is rebuilt
  float heldAt = balls[2]->transform().position().y;
  Run(1.5f);
  EXPECT_EQ(balls[2]->transform().position().y, heldAt);
  EXPECT_GT(heldAt, 0.6f);
  EXPECT_NEAR(balls[4]->transform().position().y, 1.0f, 0.05f);
  EXPECT_NEAR(balls[5]->transform().position().y, 0.5f, 0.05f);
  EXPECT_EQ(physics.colliders().size(), 5u);  // ground, 2, 3 (hidden but alive), 4, 5
  balls[3]->SetActive(true);
  Run(1.5f);
  EXPECT_NEAR(balls[3]->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsWorld, AKinematicBodyPlacedOrShownSomewhereElseDoesNotFlingWhatItLandsBy) {
  SceneObject& carrier = Make("carrier", {-20, 0, 0});
  With<BoxCollider>(carrier);
  Body(carrier).isKinematic = true;
  SceneObject& crate = Make("crate", {0, 0, 0});
  With<BoxCollider>(crate);
  RigidBody& crateBody = Body(crate, C::LaneLock);
  Run(0.1f);
  carrier.SetActive(false);
  Run(0.1f);
  carrier.transform().SetPosition({-0.95f, 0, 0});  // 5 cm into the crate
  carrier.SetActive(true);
  Run(0.1f);
  // Pushed out of the overlap, not launched by a 20 m jump read as motion.
  EXPECT_LT(std::fabs(crateBody.velocity.x), 2.0f);
  EXPECT_LT(crate.transform().position().x, 0.5f);
  // The same for a jump while shown (a character put into its slot).
  carrier.transform().SetPosition({-20, 0, 0});
  Run(0.1f);
  crateBody.velocity = {};
  Vec3 crateAt = crate.transform().position();
  carrier.transform().SetPosition({crateAt.x - 0.95f, 0, 0});
  Run(0.1f);
  EXPECT_LT(std::fabs(crateBody.velocity.x), 2.0f);
  EXPECT_LT(crate.transform().position().x, crateAt.x + 0.5f);
}
