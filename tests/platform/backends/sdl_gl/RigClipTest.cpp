#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/animation/AnimatorController.h"
#include "platform/backends/sdl_gl/FrameBuilder.h"
#include "platform/backends/sdl_gl/Rig.h"
#include "platform/backends/sdl_gl/RigClip.h"

using namespace rescue;
using namespace rescue::gl;

namespace {

float AngleDeg(Quat a, Quat b) { return Quat::Angle(a, b); }

RigClip MakeClip(bool loop) {
  Json j = Json::parse(R"({ "name": "swing", "loop": false, "length": 2, "fade": 0.5,
    "keys": [ { "time": 0, "bones": { "upperArmR": [-90, 0, 0] } },
              { "time": 1, "root": [0, 0.2, 0], "bones": { "upperArmR": [0, 0, 0] } } ] })");
  j["loop"] = loop;
  auto c = RigClip::FromJson(j, "swing.json");
  EXPECT_TRUE(c.ok()) << (c.ok() ? "" : c.error());
  return c.value();
}

}  // namespace

TEST(RigClip, SamplesKeysInterpolatesAndWrapsOrHolds) {
  RigClip loop = MakeClip(true), once = MakeClip(false);
  const Quat raised = Quat::Euler(-90, 0, 0), rest = Quat::Identity();
  struct Case { const RigClip* clip; float t; Quat arm; float rootY; };
  const Case cases[] = {
      {&once, 0, raised, 0},
      {&once, 1, rest, 0.2f},
      {&once, 0.5f, Quat::Euler(-45, 0, 0), 0.1f},
      {&once, 1.7f, rest, 0.2f},   // one-shot holds its last key
      {&once, 9, rest, 0.2f},
      {&loop, 1.5f, Quat::Euler(-45, 0, 0), 0.1f},  // last key back to the first over the rest
      {&loop, 2.0f, raised, 0},                      // a whole length is the start again
      {&loop, 4.5f, Quat::Euler(-45, 0, 0), 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("loop=" + std::to_string(c.clip->loop) + " t=" + std::to_string(c.t));
    RigPose p = c.clip->Sample(c.t);
    EXPECT_LT(AngleDeg(p[Bone::UpperArmR], c.arm), 0.5f);
    EXPECT_NEAR(p.rootOffset.y, c.rootY, 1e-4);
    EXPECT_LT(AngleDeg(p[Bone::UpperLegL], rest), 1e-3f);  // bones no key names stay at rest
  }
}

TEST(RigClip, BadFilesAreRejectedNamingFileAndPlace) {
  struct Case { const char* json; const char* message; };
  const Case cases[] = {
      {R"({"name": "x", "length": 1, "keys": [{"time": 0, "bones": {"tail": [0,0,0]}}]})", "unknown bone \"tail\""},
      {R"({"name": "x", "length": 1, "keys": [{"time": 0.5}, {"time": 0.5}]})", "keys[1]: times must increase"},
      {R"({"name": "x", "length": 1, "keys": [{"time": 2}]})", "outside 0..length"},
      {R"({"name": "x", "keys": [{"time": 0}]})", "\"length\""},
      {R"({"name": "x", "length": 1, "keys": []})", "\"keys\""},
      {R"({"name": "x", "length": 1, "keys": [{"time": 0, "bones": {"head": [0, 0]}}]})", "keys[0].bones.head"},
  };
  for (const Case& c : cases) {
    auto r = RigClip::FromJson(Json::parse(c.json), "bad.json");
    ASSERT_FALSE(r.ok()) << c.json;
    EXPECT_NE(r.error().find("bad.json"), std::string::npos) << r.error();
    EXPECT_NE(r.error().find(c.message), std::string::npos) << r.error();
  }
}

// Every clip a character's animator names must find its file, and every file must load.
TEST(RigClip, ShippedClipsCoverEveryAnimatorState) {
  RigClipLibrary lib;
  ASSERT_TRUE(lib.LoadFolder(std::filesystem::path(RESCUE_SOURCE_ASSETS) / "animations").ok());
  EXPECT_EQ(lib.size(), 12u);
  for (const char* animator : {"animators/hero.json", "animators/ally.json", "animators/enemy.json", "animators/boss.json"}) {
    auto c = LoadAnimatorController(RESCUE_SOURCE_ASSETS, animator);
    ASSERT_TRUE(c.ok()) << c.error();
    for (auto& s : c.value()->states)
      if (!s.clip.empty()) {
        EXPECT_NE(lib.Find(s.clip), nullptr) << animator << " state " << s.name << " clip " << s.clip;
      }
  }
}

TEST(RigCrossFade, AnimatorBlendGoesFromPreviousClipToCurrent) {
  RigClipLibrary lib;
  lib.Add(MakeClip(false));  // "swing": arm raised at its start
  const Quat raised = Quat::Euler(-90, 0, 0);
  // No previous state: the current clip alone.
  EXPECT_LT(AngleDeg(FrameBuilder::PoseFor(lib, "swing", 0, "", 0, 0.3f)[Bone::UpperArmR], raised), 0.5f);
  // Weight 0 shows the previous clip (here unknown: the rest pose), 1 the current one, 0.5 between.
  EXPECT_LT(AngleDeg(FrameBuilder::PoseFor(lib, "swing", 0, "missing", 0, 0)[Bone::UpperArmR], Quat::Identity()), 0.5f);
  EXPECT_LT(AngleDeg(FrameBuilder::PoseFor(lib, "swing", 0, "missing", 0, 1)[Bone::UpperArmR], raised), 0.5f);
  EXPECT_NEAR(AngleDeg(FrameBuilder::PoseFor(lib, "swing", 0, "missing", 0, 0.5f)[Bone::UpperArmR], raised), 45, 0.5f);
  // Normalized time runs over the clip's length whatever the animator's state length is.
  EXPECT_NEAR(FrameBuilder::PoseFor(lib, "swing", 0.25f, "", 0, 1).rootOffset.y, 0.1f, 1e-4);
}

TEST(RigCrossFade, PlayerFadesFromTheShownPoseWithoutAJump) {
  RigClipLibrary lib;
  lib.Add(MakeClip(false));
  Json other = Json::parse(R"({"name": "kneel", "length": 1, "fade": 0.5, "keys": [{"time": 0, "bones": {"upperLegL": [-80, 0, 0]}}]})");
  lib.Add(RigClip::FromJson(other, "kneel.json").value());
  RigPlayer player;
  player.Update(lib.Find("swing"), 0, 1);
  player.Update(lib.Find("swing"), 0.5f, 1);
  RigPose before = player.pose();
  player.Update(lib.Find("kneel"), 0.0f, 1);  // the state changes
  EXPECT_LT(AngleDeg(player.pose()[Bone::UpperArmR], before[Bone::UpperArmR]), 1e-3f);
  player.Update(lib.Find("kneel"), 0.25f, 1);  // half the new clip's fade
  EXPECT_NEAR(player.fadeWeight(), 0.5f, 1e-4);
  EXPECT_NEAR(AngleDeg(player.pose()[Bone::UpperLegL], Quat::Identity()), 40, 0.5f);
  player.Update(lib.Find("kneel"), 0.3f, 1);
  EXPECT_LT(AngleDeg(player.pose()[Bone::UpperLegL], Quat::Euler(-80, 0, 0)), 0.5f);
  // Speed scales clip time: two seconds at half speed is one second into the clip.
  RigPlayer slow;
  slow.Update(lib.Find("swing"), 0, 0.5f);
  slow.Update(lib.Find("swing"), 2, 0.5f);
  EXPECT_NEAR(slow.time(), 1, 1e-5);
}

TEST(Rig, StandsOnTheOriginFacingForwardAndScalesWithSize) {
  RigPose rest;
  RigLook look;
  Mat4 at = Mat4::Trs({2, 0, 3}, Quat::Identity(), Vec3::One());
  Vec3 head = BonePivotWorld(rest, look, at, Bone::Head);
  Vec3 footL = BonePivotWorld(rest, look, at, Bone::FootL);
  EXPECT_NEAR(head.x, 2, 1e-4);
  EXPECT_GT(head.y, 1.4f);
  EXPECT_NEAR(footL.y, 0.05f, 0.05f);
  EXPECT_LT(footL.x, 2) << "the left foot is on the -x side";
  look.size = 2;
  EXPECT_NEAR(BonePivotWorld(rest, look, at, Bone::Head).y, head.y * 2, 1e-3);
  // Turned 90 degrees about y, the rig's left goes to +z (its forward goes to +x).
  Mat4 turned = Mat4::Trs({0, 0, 0}, Quat::Euler(0, 90, 0), Vec3::One());
  look.size = 1;
  EXPECT_GT(BonePivotWorld(rest, look, turned, Bone::FootL).z, 0.05f);
  // A raised right arm puts the hand above the head.
  RigPose cheer;
  cheer[Bone::UpperArmR] = Quat::Euler(-180, 0, 0);
  EXPECT_GT(BonePivotWorld(cheer, look, turned, Bone::HandR).y, BonePivotWorld(cheer, look, turned, Bone::Head).y);
  std::vector<RigPart> parts;
  BuildRig(rest, look, turned, parts);
  EXPECT_EQ(parts.size(), 17u);  // 15 bones and two eyes
  look.hasWeapon = true;
  parts.clear();
  BuildRig(rest, look, turned, parts);
  EXPECT_EQ(parts.size(), 18u);
}

// Culling grows a rig's bounds by kRigReach: every part of every shipped clip and of the cross-fades
// between them, weapon drawn, must stay inside, or a rig at the edge of the view would lose an arm.
TEST(Rig, EveryClipAndCrossFadeStaysWithinTheReachCullingAllows) {
  RigClipLibrary clips;
  const std::filesystem::path folder = std::filesystem::path(RESCUE_SOURCE_ASSETS) / "animations";
  ASSERT_TRUE(clips.LoadFolder(folder).ok());
  std::vector<const RigClip*> all;
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    all.push_back(clips.Find(file.path().stem().string()));
    ASSERT_NE(all.back(), nullptr) << file.path();
  }
  RigLook look;
  look.hasWeapon = true;
  const float height = 1.85f;  // look.size 1
  // The renderer's box of a narrow rig: centre half-way up, as tall as the rig.
  const Vec3 centre{0, height / 2, 0}, half{0.05f, height / 2, 0.05f};
  float worst = 0;
  auto measure = [&](const RigPose& pose) {
    std::vector<RigPart> parts;
    BuildRig(pose, look, Mat4::Identity(), parts);
    for (const RigPart& p : parts)
      for (int c = 0; c < 8; ++c) {
        const Vec3 corner = p.model.TransformPoint({c & 1 ? 0.5f : -0.5f, c & 2 ? 0.5f : -0.5f, c & 4 ? 0.5f : -0.5f});
        for (int a = 0; a < 3; ++a) worst = std::max(worst, std::abs(corner[a] - centre[a]) - half[a]);
      }
  };
  constexpr int kSteps = 12;
  for (const RigClip* a : all)
    for (int i = 0; i <= kSteps; ++i) {
      const RigPose pa = SampleNormalized(*a, float(i) / kSteps);
      measure(pa);
      for (const RigClip* b : all)
        for (float w : {0.25f, 0.5f, 0.75f}) measure(BlendPoses(pa, SampleNormalized(*b, float(i) / kSteps), w));
    }
  EXPECT_LE(worst, kRigReach * height);
  EXPECT_GT(worst, 0.5f * kRigReach * height) << "the reach is far larger than any clip needs; culling draws too much";
}
