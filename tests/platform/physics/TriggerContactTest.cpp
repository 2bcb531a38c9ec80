#include "PhysicsTestSupport.h"


#include <filesystem>
#include <fstream>

#include "platform/loading/Probe.h"
#include "platform/loading/SceneManager.h"
#include "support/TempDir.h"

using namespace rescue;
using namespace rescue::testing;

namespace {

using Log = std::vector<std::string>;

struct Triggers : PhysicsWorld {
  Log log;
  SceneObject* trap = nullptr;
  SceneObject* hero = nullptr;
  BoxCollider* trapBox = nullptr;
  CapsuleCollider* heroCapsule = nullptr;

  void SetUp() override {
    trap = &Make("trap", {0, 0, 5});
    trapBox = &With<BoxCollider>(*trap);
    trapBox->isTrigger = true;
    trapBox->size = {2, 1, 1};
    trap->Add<ContactLog>().log = &log;
    trap->Add<ContactLog>().log = &log;  // every component of the object hears it
    hero = &Make("hero", {0, 0, 0});
    heroCapsule = &With<CapsuleCollider>(*hero, {0, 1, 0});
    RigidBody& rb = Body(*hero, RigidBodyConstraints::RotationLock);
    rb.isKinematic = true;
    hero->Add<ContactLog>().log = &log;
  }
  void HeroAt(float z) {
    hero->transform().SetPosition({0, 0, z});
    world.Tick(0.02f);
  }
};

}  // namespace

TEST_F(Triggers, OncePerEntryNoRepeatWhileInsideAgainAfterLeaving) {
  HeroAt(3);
  EXPECT_TRUE(log.empty());
  HeroAt(4.5f);  // capsule radius 0.5 reaches z = 5.0, the box starts at 4.5
  EXPECT_EQ(log, (Log{"trap:hero", "trap:hero", "hero:trap"}));
  log.clear();
  for (float z : {4.8f, 5.0f, 5.2f, 4.6f}) HeroAt(z);
  EXPECT_TRUE(log.empty());
  HeroAt(7);
  HeroAt(5);
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(Triggers, SwitchingAColliderOffAndOnBetweenStepsIsANewEntry) {
  HeroAt(5);
  log.clear();
  heroCapsule->SetEnabled(false);
  heroCapsule->SetEnabled(true);
  HeroAt(5);
  EXPECT_EQ(log.size(), 3u);
  log.clear();
  trap->SetActive(false);
  trap->SetActive(true);
  HeroAt(5);
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(Triggers, TouchingCountsAndAMissByAHairDoesNot) {
  HeroAt(4.0f - 0.01f);  // capsule surface (radius 0.5) 1 cm short of the box face at z = 4.5
  EXPECT_TRUE(log.empty());
  HeroAt(4.0f);  // exactly touching
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(Triggers, NothingForDisabledCollidersHiddenObjectsOrPairsWithoutABody) {
  enum class Case { TriggerDisabled, OtherDisabled, OtherHidden, TrapHidden, NoBody };
  for (Case c : {Case::TriggerDisabled, Case::OtherDisabled, Case::OtherHidden, Case::TrapHidden, Case::NoBody}) {
    SCOPED_TRACE(static_cast<int>(c));
    log.clear();
    HeroAt(-5);
    switch (c) {
      case Case::TriggerDisabled: trapBox->SetEnabled(false); break;
      case Case::OtherDisabled: heroCapsule->SetEnabled(false); break;
      case Case::OtherHidden: hero->SetActive(false); break;
      case Case::TrapHidden: trap->SetActive(false); break;
      case Case::NoBody: hero->Remove(*hero->Get<RigidBody>()); break;
    }
    HeroAt(5);
    HeroAt(5.1f);
    EXPECT_TRUE(log.empty()) << log.front();
    // Undone while still overlapping: that is an entry.
    switch (c) {
      case Case::TriggerDisabled: trapBox->SetEnabled(true); break;
      case Case::OtherDisabled: heroCapsule->SetEnabled(true); break;
      case Case::OtherHidden: hero->SetActive(true); break;
      case Case::TrapHidden: trap->SetActive(true); break;
      case Case::NoBody: Body(*hero).isKinematic = true; break;
    }
    HeroAt(5.2f);
    EXPECT_EQ(log.size(), 3u);
  }
}

TEST_F(Triggers, TwoTriggersTouchAndABodyTouchingItsOwnTriggerDoesNot) {
  // A pick-up radius on a child of the hero: part of the hero's body, so no contact with the hero.
  SceneObject& reach = world.Create("reach", &hero->transform());
  With<SphereCollider>(reach).isTrigger = true;
  reach.transform().SetLocalPosition({0, -0.5f, 1});
  reach.Add<ContactLog>().log = &log;
  HeroAt(0);
  EXPECT_TRUE(log.empty());
  // Below the capsule (which starts at y = 0), overlapping the reach sphere.
  trap->transform().SetPosition({0, -1, 1.2f});
  world.Tick(0.02f);
  EXPECT_EQ(log, (Log{"trap:reach", "trap:reach", "reach:trap"}));
}

namespace {

// Destroys whatever touches it, at once.
struct Crusher : Component {
  void OnTriggerContact(Collider& other) override { world().DestroyNow(other.object()); }
};

}  // namespace

namespace {

// A pick-up that hides itself when touched.
struct Vanish : Component {
  void OnTriggerContact(Collider&) override { object().SetActive(false); }
};

}  // namespace

TEST_F(Triggers, ATriggerThatHidesItselfOnContactStillReachesTheOtherSide) {
  trap->Add<Vanish>();
  Log late;
  trap->Add<ContactLog>().log = &late;
  HeroAt(5);
  // The trap's logs before it heard it, then the trap hid: the one after hears nothing, the hero does.
  EXPECT_EQ(log, (Log{"trap:hero", "trap:hero", "hero:trap"}));
  EXPECT_TRUE(late.empty());
  EXPECT_FALSE(trap->activeSelf());
}

TEST_F(Triggers, AnObjectDestroyedDuringDeliveryGetsNothingMore) {
  trap->Add<Crusher>();
  // A second trap in the same place: its contact with the hero comes later in the same step.
  SceneObject& second = Make("second", {0, 0, 5});
  With<BoxCollider>(second).isTrigger = true;
  second.Add<ContactLog>().log = &log;
  Ref<SceneObject> heroRef(hero);
  HeroAt(5);
  EXPECT_FALSE(heroRef);
  // The trap's own two logs heard the hero; the hero was gone before its turn and before the second trap's.
  EXPECT_EQ(log, (Log{"trap:hero", "trap:hero"}));
  for (int i = 0; i < 5; ++i) world.Tick(0.02f);
  EXPECT_TRUE(physics.OverlapSphere({0, 1, 5}, 0.5f).size() == 2u);  // the two traps only
}

TEST_F(Triggers, DescribedForSceneFiles) {
  auto dir = std::filesystem::path(RESCUE_TEST_FIXTURES) / "physics";
  ASSERT_TRUE(world.scenes().LoadFile(dir / "TrapLane.json").ok());
  SceneObject* runner = world.FindObject("Runner");
  ASSERT_NE(runner, nullptr);
  RigidBody* rb = runner->Get<RigidBody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->constraints, RigidBodyConstraints::LaneLock);
  EXPECT_FALSE(rb->useGravity);
  EXPECT_EQ(runner->Get<CapsuleCollider>()->direction, CapsuleDirection::Z);
  // A set without a name is written as a list of flags, and probes back the same way.
  auto post = ReadProbe(world, "Post/RigidBody.constraints");
  ASSERT_TRUE(post.ok()) << post.error();
  EXPECT_EQ(post.value(), Json::parse(R"(["FreezePositionY", "FreezeRotationX", "FreezeRotationY", "FreezeRotationZ"])"));
  EXPECT_EQ(ReadProbe(world, "Runner/RigidBody.constraints").value(), "LaneLock");
  runner->Add<ContactLog>().log = &log;
  // The runner slides along x into the potion's trigger sphere.
  for (int i = 0; i < 60; ++i) world.Tick(0.02f);
  EXPECT_EQ(log, (Log{"Runner:Potion"}));
  EXPECT_EQ(runner->transform().position().z, 0.0f);
  // The post fell nowhere: y is frozen though gravity is on.
  EXPECT_EQ(world.FindObject("Post")->transform().position().y, 0.0f);
}

TEST_F(Triggers, AnUnknownConstraintNameStopsTheLoad) {
  const TempDir scratch;
  const auto file = scratch.path() / "triggers.json";
  std::ofstream(file) << R"({ "objects": [ { "name": "A", "components": [
      { "type": "RigidBody", "constraints": ["RotationLock", "Sideways"] } ] } ] })";
  auto loaded = world.scenes().LoadFile(file);
  ASSERT_FALSE(loaded.ok());
  EXPECT_NE(loaded.error().find("RigidBody.constraints': expected one of None, RotationLock, LaneLock"), std::string::npos)
      << loaded.error();
  EXPECT_EQ(world.FindObject("A"), nullptr);
}
