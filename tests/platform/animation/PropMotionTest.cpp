#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/animation/PropMotion.h"
#include "platform/scene/World.h"
#include "support/TestWorld.h"

using namespace rescue;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct PropWorld {
  PropWorld() : world(WorldConfig{RESCUE_SOURCE_ASSETS}) {}
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) world.Tick(kDt);
  }
  test::TestWorld world;
};

}  // namespace

// A gate's bars follow the clip its animator is in: shut, rising through the opening clip, up after.
TEST(PropMotion, PosesFollowTheAnimatorAbove) {
  PropWorld w;
  SceneObject& gate = w.world.Create("Gate");
  Animator& anim = gate.Add<Animator>();
  anim.SetController("animators/gate.json");
  SceneObject& bars = w.world.Create("Bars", &gate.transform());
  bars.transform().SetLocalPosition({0, 0.2f, 0});
  PropMotion& m = bars.Add<PropMotion>();
  m.poses = {{"GateClosed", {0, 0, 0}, {}}, {"GateOpening", {0, 2, 0}, {}}, {"GateOpen", {0, 2, 0}, {}}};
  m.OnCreate();

  w.Run(1);
  EXPECT_FLOAT_EQ(bars.transform().localPosition().y, 0.2f);
  anim.SetTrigger("Open");
  w.Run(0.75f);  // half of the 1.5 s opening clip
  float mid = bars.transform().localPosition().y;
  EXPECT_GT(mid, 0.2f + 0.5f);
  EXPECT_LT(mid, 0.2f + 1.5f);
  w.Run(1.5f);
  EXPECT_EQ(anim.currentState(), "Open");
  EXPECT_NEAR(bars.transform().localPosition().y, 2.2f, 1e-4f);
  w.Run(2);  // stays up
  EXPECT_NEAR(bars.transform().localPosition().y, 2.2f, 1e-4f);
}

// Spin and sway run in game time about the authored pose: a paused game holds them.
TEST(PropMotion, SpinAndSwayRunInGameTime) {
  PropWorld w;
  SceneObject& saw = w.world.Create("Saw");
  saw.transform().SetLocalPosition({3, 1, 0});
  PropMotion& m = saw.Add<PropMotion>();
  m.spin = {0, 90, 0};
  m.sway = {0, 0, 2};
  m.period = 4;
  m.OnCreate();

  w.Run(1);  // a quarter period: the sway is at its far end, the spin a quarter turn on
  EXPECT_NEAR(saw.transform().localPosition().z, 2, 0.05f);
  EXPECT_NEAR(saw.transform().localPosition().x, 3, 1e-5f);
  EXPECT_NEAR(saw.transform().localRotation().EulerAngles().y, 90, 1.0f);

  const Vec3 before = saw.transform().localPosition();
  w.world.clock().SetTimeScale(0);  // paused
  w.Run(1);
  EXPECT_NEAR((saw.transform().localPosition() - before).Magnitude(), 0, 1e-5f);
  w.world.clock().SetTimeScale(1);
  w.Run(1);  // half a period: back through the middle
  EXPECT_NEAR(saw.transform().localPosition().z, 0, 0.05f);
}

// A prop under a playing legacy animation takes that clip's pose, and falls back to its rest when
// no clip it knows plays.
TEST(PropMotion, LegacyAnimationDrivesPosesToo) {
  PropWorld w;
  SceneObject& trap = w.world.Create("Trap");
  LegacyAnimation& legacy = trap.Add<LegacyAnimation>();
  legacy.clip = "TrapActive";
  legacy.length = 0.5f;
  SceneObject& teeth = w.world.Create("Teeth", &trap.transform());
  PropMotion& m = teeth.Add<PropMotion>();
  m.poses = {{"", {0, 0, 0}, {}}, {"TrapActive", {0, 0.4f, 0}, {0, 0, 30}}};
  m.OnCreate();

  w.Run(0.2f);
  EXPECT_FLOAT_EQ(teeth.transform().localPosition().y, 0);
  legacy.Play();
  w.Run(0.45f);  // nearly through the half-second clip
  EXPECT_NEAR(teeth.transform().localPosition().y, 0.4f, 0.03f);
  EXPECT_NEAR(teeth.transform().localRotation().EulerAngles().z, 30, 2.5f);
  w.Run(1.5f);  // the clip is over: back to the rest pose
  EXPECT_NEAR(teeth.transform().localPosition().y, 0, 1e-3f);
}

// The animator a prop follows is found again when the prop is moved under one or one is added above
// it later, not only when the prop was made.
TEST(PropMotion, AnAnimatorGainedLaterDrivesThePoses) {
  PropWorld w;
  const std::vector<PropPose> poses = {{"GateOpening", {0, 2, 0}, {}}, {"GateOpen", {0, 2, 0}, {}}};
  SceneObject& gate = w.world.Create("Gate");
  Animator& anim = gate.Add<Animator>();
  anim.SetController("animators/gate.json");
  SceneObject& bars = w.world.Create("Bars");
  PropMotion& moved = bars.Add<PropMotion>();
  moved.poses = poses;
  SceneObject& late = w.world.Create("Late gate");
  SceneObject& latch = w.world.Create("Latch", &late.transform());
  PropMotion& under = latch.Add<PropMotion>();
  under.poses = poses;

  w.Run(0.5f);
  EXPECT_EQ(moved.clipNow(), "");
  EXPECT_EQ(under.clipNow(), "");
  bars.transform().SetParent(&gate.transform(), false);
  Animator& lateAnim = late.Add<Animator>();
  lateAnim.SetController("animators/gate.json");
  anim.SetTrigger("Open");
  lateAnim.SetTrigger("Open");
  w.Run(2.5f);
  EXPECT_NEAR(bars.transform().localPosition().y, 2, 1e-4f);
  EXPECT_NEAR(latch.transform().localPosition().y, 2, 1e-4f);
}
