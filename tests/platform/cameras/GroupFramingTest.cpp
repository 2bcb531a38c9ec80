#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/cameras/CameraBrain.h"
#include "platform/cameras/GroupFraming.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/rendering/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "support/TestWorld.h"

using namespace rescue;

namespace {
constexpr float kDt = 1.0f / 60.0f;

// A main camera, one live virtual camera with a framing stage, and a handful of targets.
struct Stage {
  Stage() {
    SceneObject& main = world.Create("Main Camera");
    main.SetTag("MainCamera");
    camera = &main.Add<Camera>();
    camera->fieldOfView = 50;
    main.Add<CameraBrain>();
    SceneObject& v = world.Create("Fight Cam");
    v.transform().SetPosition(home);
    v.transform().SetRotation(view);
    cam = &v.Add<VirtualCamera>();
    cam->fieldOfView = 50;
    framing = &v.Add<GroupFraming>();
  }
  SceneObject& Target(Vec3 at) {
    SceneObject& o = world.Create("Target");
    o.transform().SetPosition(at);
    targets.push_back({Ref<SceneObject>(&o), 2.5f});
    return o;
  }
  void Frame() { framing->SetGroup(targets, view); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Tick(kDt);
  }
  // Every target's feet and head on screen, as viewport shares.
  void ExpectAllInSafeArea(float slack = 0.01f) {
    for (auto& t : targets)
      for (float h : {0.0f, t.height}) {
        Vec3 s = camera->WorldToScreenPoint(t.object->transform().position() + Vec3{0, h, 0});
        EXPECT_GT(s.z, 0);
        EXPECT_GE(s.x / 828, framing->safeMin.x - slack) << "left of the safe area";
        EXPECT_LE(s.x / 828, framing->safeMax.x + slack) << "right of the safe area";
        EXPECT_GE(s.y / 1600, framing->safeMin.y - slack) << "below the safe area";
        EXPECT_LE(s.y / 1600, framing->safeMax.y + slack) << "above the safe area";
      }
  }

  const Vec3 home{-10, 12, -2};
  const Quat view = Quat::Euler(45, 80, 0);
  test::TestWorld world;
  Camera* camera = nullptr;
  VirtualCamera* cam = nullptr;
  GroupFraming* framing = nullptr;
  std::vector<GroupFraming::Target> targets;
};
}  // namespace

TEST(GroupFraming, KeepsASpreadGroupInsideTheSafeAreaAndPullsBackAsItSpreads) {
  Stage s;
  s.Target({0, 0, 0});
  s.Target({4, 0, 3});
  SceneObject& far = s.Target({-3, 0, -4});
  s.Frame();
  s.Step(240);
  s.ExpectAllInSafeArea();
  const float before = Distance(s.camera->transform().position(), Vec3{0, 0, 0});

  // The fight spreads: a guard runs far to the side and behind.
  far.transform().SetPosition({14, 0, -16});
  s.Step(240);
  s.ExpectAllInSafeArea();
  EXPECT_GT(Distance(s.camera->transform().position(), Vec3{0, 0, 0}), before + 3) << "the view did not pull back";
  // The view keeps the group's rotation.
  EXPECT_LT(Quat::Angle(s.camera->transform().rotation(), s.view), 0.1f);
}

TEST(GroupFraming, NeverComesNearerThanTheMinimumDistance) {
  Stage s;
  s.Target({0, 0, 0});
  s.Frame();
  s.Step(240);
  // Seen from above, the head is the nearer end of the one target.
  Vec3 head = s.view.Inverse() * (Vec3{0, 2.5f, 0} - s.camera->transform().position());
  EXPECT_NEAR(head.z, s.framing->minDistance, 0.05f);
  s.ExpectAllInSafeArea();
}

TEST(GroupFraming, MovesSmoothlyWhenTheGroupChangesAtOnce) {
  Stage s;
  s.Target({0, 0, 0});
  SceneObject& guard = s.Target({3, 0, 2});
  s.Frame();
  s.Step(240);
  // A guard at the far end of the yard joins: the goal jumps, the view must not.
  guard.transform().SetPosition({20, 0, 18});
  Vec3 last = s.camera->transform().position();
  float biggest = 0;
  for (int i = 0; i < 240; ++i) {
    s.Step();
    Vec3 now = s.camera->transform().position();
    biggest = std::max(biggest, Distance(now, last));
    last = now;
  }
  // About 40 m of travel, eased: no frame moves more than a small share of it.
  EXPECT_LT(biggest, 1.0f);
  s.ExpectAllInSafeArea();
}

TEST(GroupFraming, EasesBackToTheCameraOwnViewAndNeverMovesItsTransform) {
  Stage s;
  s.Target({0, 0, 0});
  s.Target({6, 0, -5});
  s.Frame();
  s.Step(120);
  EXPECT_TRUE(s.framing->framing());
  EXPECT_GT(Distance(s.camera->transform().position(), s.home), 1.0f);
  // Only the view was framed: the camera object stays where it was put.
  EXPECT_LT(Distance(s.cam->transform().position(), s.home), 1e-4f);

  s.framing->ClearGroup();
  s.Step(3);
  EXPECT_TRUE(s.framing->framing()) << "let go at once: a jump";
  EXPECT_GT(Distance(s.camera->transform().position(), s.home), 0.5f);
  s.Step(300);
  EXPECT_FALSE(s.framing->framing());
  EXPECT_LT(Distance(s.camera->transform().position(), s.home), 1e-3f);
  EXPECT_LT(Quat::Angle(s.camera->transform().rotation(), s.view), 0.1f);
}

TEST(GroupFraming, HiddenTargetsLeaveTheFrameAndAnEmptyGroupHoldsTheLastView) {
  Stage s;
  s.Target({0, 0, 0});
  SceneObject& gone = s.Target({30, 0, 25});
  s.Frame();
  s.Step(240);
  const float wide = Distance(s.camera->transform().position(), Vec3{0, 0, 0});
  gone.SetActive(false);  // fallen
  s.Step(240);
  EXPECT_LT(Distance(s.camera->transform().position(), Vec3{0, 0, 0}), wide - 5);

  const Vec3 held = s.camera->transform().position();
  s.targets[0].object->SetActive(false);
  s.Step(60);
  EXPECT_LT(Distance(s.camera->transform().position(), held), 1e-3f);
}
