#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>
#include <string>

#include "platform/cameras/CameraBrain.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/rendering/Camera.h"
#include "platform/scene/World.h"
#include "platform/loading/Probe.h"
#include "platform/loading/SceneManager.h"
#include "support/TestWorld.h"

using namespace rescue;

namespace {
constexpr float kDt = 1.0f / 60.0f;

bool Near(Vec3 a, Vec3 b) { return Distance(a, b) < 1e-3f; }

struct Rig {
  Rig() {
    SceneObject& cam = world.Create("Main Camera");
    cam.SetTag("MainCamera");
    camera = &cam.Add<Camera>();
    brain = &cam.Add<CameraBrain>();
  }
  VirtualCamera& Add(const std::string& name, int priority, Vec3 position) {
    SceneObject& o = world.Create(name);
    o.transform().SetPosition(position);
    auto& v = o.Add<VirtualCamera>();
    v.SetPriority(priority);
    return v;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Tick(kDt);
  }
  Vec3 cameraPosition() const { return camera->transform().position(); }
  test::TestWorld world;
  Camera* camera;
  CameraBrain* brain;
};
}  // namespace

TEST(CameraBrain, HighestPriorityIsLiveAndTiesGoToTheLastRaised) {
  Rig r;
  VirtualCamera& a = r.Add("A", 10, {0, 0, 0});
  VirtualCamera& b = r.Add("B", 5, {1, 0, 0});
  VirtualCamera& c = r.Add("C", 10, {2, 0, 0});
  r.Step();
  EXPECT_EQ(r.brain->liveCamera(), &c);  // A and C tie; C came later
  EXPECT_FALSE(r.brain->isBlending());    // the first live camera is a cut
  EXPECT_TRUE(Near(r.cameraPosition(), {2, 0, 0}));

  struct Move {
    const char* what;
    std::function<void()> apply;
    VirtualCamera* live;
  };
  const Move moves[] = {
      {"A set to its own priority again", [&] { a.SetPriority(10); }, &a},
      {"B raised above both", [&] { b.SetPriority(11); }, &b},
      {"B dropped", [&] { b.SetPriority(0); }, &a},
      {"C re-enabled", [&] { c.SetEnabled(false); c.SetEnabled(true); }, &c},
      {"C disabled", [&] { c.SetEnabled(false); }, &a},
      {"C shown after hiding", [&] { c.SetEnabled(true); a.object().SetActive(false); }, &c},
      {"A shown again", [&] { a.object().SetActive(true); }, &a},
      {"live camera destroyed", [&] { r.world.DestroyNow(a.object()); }, &c},
  };
  for (const Move& m : moves) {
    m.apply();
    r.Step();
    EXPECT_EQ(r.brain->liveCamera(), m.live) << m.what;
    EXPECT_TRUE(m.live->isLive()) << m.what;
  }
}

TEST(CameraBrain, BlendsOneSecondEaseInOutOnEveryChange) {
  Rig r;
  VirtualCamera& a = r.Add("A", 10, {0, 0, 0});
  VirtualCamera& b = r.Add("B", 0, {12, 0, 0});
  b.fieldOfView = 40;
  r.Step();
  ASSERT_EQ(r.brain->liveCamera(), &a);

  // The switch the game makes: the old camera to 0, the new one to 10.
  a.SetPriority(0);
  b.SetPriority(10);
  r.Step();
  EXPECT_TRUE(r.brain->isBlending());
  EXPECT_EQ(r.brain->blendingFromRef().get(), &a);
  EXPECT_NEAR(r.cameraPosition().x, 0, 1e-4);

  struct Sample {
    int frames;  // since the switch
    float progress;
  };
  const Sample samples[] = {{15, 0.25f}, {30, 0.5f}, {45, 0.75f}};
  int done = 0;
  for (const Sample& s : samples) {
    r.Step(s.frames - done);
    done = s.frames;
    float t = s.progress;
    float eased = t * t * (3 - 2 * t);
    EXPECT_NEAR(r.brain->blendProgress(), t, 1e-3) << t;
    EXPECT_NEAR(r.cameraPosition().x, 12 * eased, 0.02f) << t;
    EXPECT_NEAR(r.camera->fieldOfView, 60 + (40 - 60) * eased, 0.05f) << t;
  }
  // Done after one second.
  r.Step(15);
  EXPECT_FALSE(r.brain->isBlending());
  EXPECT_TRUE(Near(r.cameraPosition(), {12, 0, 0}));
  EXPECT_FLOAT_EQ(r.camera->fieldOfView, 40);

  // Switching back blends again; a switch in the middle of a blend starts from where the view is,
  // without a jump.
  b.SetPriority(0);
  a.SetPriority(10);
  r.Step(30);
  Vec3 before = r.cameraPosition();
  a.SetPriority(0);
  b.SetPriority(10);
  r.Step();
  EXPECT_TRUE(r.brain->isBlending());
  EXPECT_LT(Distance(r.cameraPosition(), before), 1e-3f);
  EXPECT_EQ(r.brain->blendingFromRef().get(), nullptr);
  r.Step(60);
  EXPECT_TRUE(Near(r.cameraPosition(), {12, 0, 0}));

  // Game time: a time scale of 0 holds a blend.
  b.SetPriority(0);
  a.SetPriority(10);
  r.Step(10);
  float p = r.brain->blendProgress();
  r.world.clock().SetTimeScale(0);
  r.Step(30);
  EXPECT_FLOAT_EQ(r.brain->blendProgress(), p);
}

TEST(CameraBrain, SceneRigFollowsAimsAndShakes) {
  test::TestWorld world(WorldConfig{RESCUE_TEST_FIXTURES});
  Status s = world.scenes().LoadFile(std::string(RESCUE_TEST_FIXTURES) + "/cameras/rig.json");
  ASSERT_TRUE(s.ok()) << s.error();
  world.Tick(kDt);
  auto live = ReadProbe(world, "CameraBrain.liveCamera");
  ASSERT_TRUE(live.ok()) << live.error();
  EXPECT_EQ(live.value(), "Hero Camera");

  // The hero faces +x, so the offset (0, 5, -10) puts the camera 10 m behind him along x.
  SceneObject* main = world.FindObject("Main Camera");
  SceneObject* hero = world.FindObject("Hero");
  EXPECT_TRUE(Near(main->transform().position(), {0, 5, 0}));
  Vec3 toHero = (hero->transform().position() - main->transform().position()).Normalized();
  EXPECT_NEAR(Dot(main->transform().forward(), toHero), 1, 1e-4);
  EXPECT_FLOAT_EQ(main->Get<Camera>()->nearClip, 0.5f);

  // Shake is noise on the live view, the same on every run, and none at amplitude 0.
  auto* noise = world.FindObject("Hero Camera")->Get<CameraNoise>();
  Quat calm = main->transform().rotation();
  world.Tick(kDt);
  EXPECT_LT(Quat::Angle(main->transform().rotation(), calm), 1e-3f);
  noise->amplitudeGain = 10;
  float most = 0, total = 0;
  std::vector<float> angles;
  for (int i = 0; i < 60; ++i) {
    world.Tick(kDt);
    float a = Quat::Angle(main->transform().rotation(), calm);
    angles.push_back(a);
    most = std::max(most, a);
    total += a;
  }
  EXPECT_GT(total / 60, 0.1f);  // it does shake
  EXPECT_LT(most, 10 * CameraNoise::kDegreesPerGain * 2);

  test::TestWorld again(WorldConfig{RESCUE_TEST_FIXTURES});
  ASSERT_TRUE(again.scenes().LoadFile(std::string(RESCUE_TEST_FIXTURES) + "/cameras/rig.json").ok());
  again.Tick(kDt);
  again.Tick(kDt);
  again.FindObject("Hero Camera")->Get<CameraNoise>()->amplitudeGain = 10;
  for (int i = 0; i < 60; ++i) {
    again.Tick(kDt);
    EXPECT_FLOAT_EQ(Quat::Angle(again.FindObject("Main Camera")->transform().rotation(), calm), angles[i]) << i;
  }
}

TEST(CameraBrain, FollowDampingAndSoftZone) {
  Rig r;
  SceneObject& target = r.world.Create("Target");
  target.transform().SetPosition({0, 0, 10});
  VirtualCamera& v = r.Add("Follow", 10, {0, 0, 0});
  auto& body = v.object().Add<FollowTransposer>();
  body.binding = FollowBinding::WorldSpace;
  body.followOffset = {0, 0, -10};
  body.damping = {1, 1, 1};
  auto& aim = v.object().Add<AimComposer>();
  aim.horizontalDamping = 2;
  aim.softZoneWidth = 0.2f;
  v.follow = Ref<SceneObject>(&target);
  v.lookAt = Ref<SceneObject>(&target);
  r.Step();
  EXPECT_TRUE(Near(r.cameraPosition(), {0, 0, 0}));  // a camera that just started is not damped

  // The target jumps sideways: the camera trails it and gets there in about the damping time.
  target.transform().SetPosition({6, 0, 10});
  r.Step(6);
  float x = r.cameraPosition().x;
  EXPECT_GT(x, 0.5f);
  EXPECT_LT(x, 5.0f);
  r.Step(60);
  EXPECT_NEAR(r.cameraPosition().x, 6, 0.1f);

  // Aim: with slow horizontal damping the target still never leaves the soft zone.
  target.transform().SetPosition({16, 0, 10});
  r.Step();
  Transform& cam = r.camera->transform();
  Vec3 local = cam.InverseTransformPoint(target.transform().position());
  float halfWidth = std::tan(60 * 0.5f * 3.14159265f / 180) * r.camera->aspect;
  EXPECT_LE(std::abs(local.x / local.z), 0.2f * halfWidth + 1e-3f);
  r.Step(240);
  local = cam.InverseTransformPoint(target.transform().position());
  EXPECT_NEAR(local.x / local.z, 0, 0.01f);
}

// A stage added to a camera that has been running already shapes its view from the next frame.
TEST(CameraBrain, AStageAddedToARunningCameraTakesEffect) {
  Rig r;
  SceneObject& target = r.world.Create("Target");
  target.transform().SetPosition({4, 0, 10});
  VirtualCamera& v = r.Add("Late follow", 10, {0, 0, 0});
  v.follow = Ref<SceneObject>(&target);
  r.Step(3);
  EXPECT_TRUE(Near(r.cameraPosition(), {0, 0, 0})) << "no body yet: it stays where it stands";
  auto& body = v.object().Add<FollowTransposer>();
  body.binding = FollowBinding::WorldSpace;
  body.followOffset = {0, 0, -10};
  body.damping = {0, 0, 0};
  r.Step(2);
  EXPECT_TRUE(Near(r.cameraPosition(), {4, 0, 0}));
}
