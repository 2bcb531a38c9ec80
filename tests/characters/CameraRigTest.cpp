/*
 * Loads a small scene with four virtual cameras, a hero, one wave and a follower, then checks how
 * camera priorities, camera shake and the follower's offset react to the hero and the game
 * manager. Every test builds its own Rig, which loads the scene and ticks one frame before the
 * test body begins. The tests change state through the hero or through GameManager::instance,
 * advance the world with Run, and read the result back from the scene's components.
 */
#include <gtest/gtest.h>

#include "characters/PlayerController.h"
#include "characters/camFollow.h"
#include "game_flow/GameManager.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/scene/SceneObject.h"
#include "support/GameTestSupport.h"

using namespace rescue;
using rescue::test::GameWorld;

namespace {

// The hero's camera live at the start, the wave's two cameras, a boss camera left at 5 by the scene,
// and a follower trailing the hero.
const char* kRig = R"({ "format": 1, "name": "Rig", "objects": [
  { "id": "save", "name": "Save", "components": [ { "type": "SaveOrLoadManager" } ] },
  { "id": "main", "name": "Main Camera", "tag": "MainCamera", "components": [ { "type": "Camera" }, { "type": "CameraBrain" } ] },
  { "id": "heroCam", "name": "HeroCam", "components": [ { "type": "VirtualCamera", "priority": 10 } ] },
  { "id": "waveCam", "name": "WaveCam", "components": [ { "type": "VirtualCamera", "priority": 0 } ] },
  { "id": "engageCam", "name": "EngageCam", "components": [ { "type": "VirtualCamera", "priority": 0 },
      { "type": "CameraNoise", "amplitudeGain": 3 } ] },
  { "id": "bossCam", "name": "BossCam", "components": [ { "type": "VirtualCamera", "priority": 5 } ] },
  { "id": "p", "name": "P", "position": [200, 0, 0] },
  { "id": "w", "name": "Wave", "components": [ { "type": "WaveController", "dungeonEntryPoint": [ { "ref": "p" } ],
      "thisWaveCamera": { "ref": "waveCam" }, "thisWaveEngageCamera": { "ref": "engageCam" } } ] },
  { "id": "hero", "name": "Hero", "rotation": [0, 90, 0], "components": [ { "type": "PlayerController",
      "normalSpeed": 4, "runSpeed": 7, "ChangeSpeedLerpTime": 1, "vistarigCamera": { "ref": "heroCam" } } ] },
  { "id": "follow", "name": "Follower", "components": [ { "type": "camFollow", "target": { "ref": "hero" },
      "offset": [-7, 20, -14], "inDungeonOffset": [-18, 30, -20] } ] },
  { "id": "gm", "name": "GameManager", "components": [ { "type": "GameManager", "player": { "ref": "hero" },
      "bossCamera": { "ref": "bossCam" }, "waves": [ { "ref": "w" } ] } ] } ] })";

struct Rig {
  std::unique_ptr<GameWorld> gw = test::MakeGameWorld();
  PlayerController* hero = nullptr;
  // Failures are reported with EXPECT because the ASSERT macros return from the function and
  // cannot be used in a constructor. After a failed load the body therefore carries on to the
  // lookup and the tick.
  Rig() {
    Status s = gw->LoadSceneText(kRig);
    EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
    hero = (*gw)->FindFirst<PlayerController>();
    (*gw)->Tick(1.0f / 60);
  }
  // Both lookups are dereferenced unchecked, so the name must be one of HeroCam, WaveCam,
  // EngageCam or BossCam.
  VirtualCamera& Cam(const char* name) { return *(*gw)->FindObject(name)->Get<VirtualCamera>(); }
  Ref<VirtualCamera> Ptr(const char* name) { return Ref<VirtualCamera>(&Cam(name)); }
  int P(const char* name) { return Cam(name).priority(); }
};

}  // namespace

TEST(CameraRig, ChangeCameraRaisesOneAndDropsTheLastOneRaised) {
  Rig r;
  r.hero->ChangeCamera(r.Ptr("HeroCam"));  // already current: nothing moves
  EXPECT_EQ(r.P("HeroCam"), 10);
  r.hero->ChangeCamera(Ref<VirtualCamera>());  // an empty camera is ignored
  EXPECT_EQ(r.P("HeroCam"), 10);

  r.hero->ChangeCamera(r.Ptr("EngageCam"));
  EXPECT_EQ(r.P("EngageCam"), 10);
  EXPECT_EQ(r.P("HeroCam"), 0);
  // Repeated swaps show that priorities are set and do not pile up: after three round trips the
  // raised camera is still at 10 and the dropped one at 0.
  for (int i = 0; i < 3; ++i) {
    r.hero->ChangeCamera(r.Ptr("WaveCam"));
    r.hero->ChangeCamera(r.Ptr("EngageCam"));
  }
  EXPECT_EQ(r.P("EngageCam"), 10);
  EXPECT_EQ(r.P("WaveCam"), 0);
  EXPECT_EQ(r.P("BossCam"), 5) << "a camera not involved keeps its scene priority";
  // Priorities are compared right after the call, but the live camera is asked for only once the
  // world has run.
  r.gw->Run(2);
  EXPECT_TRUE(r.Cam("EngageCam").isLive());
}

TEST(CameraRig, ShakeCameraShakesTheWavesEngageCameraForHalfASecond) {
  Rig r;
  auto* noise = (*r.gw)->FindObject("EngageCam")->Get<CameraNoise>();
  // The scene gives this noise a gain of 3, so reading 0 shows that the first tick has already
  // silenced it.
  EXPECT_FLOAT_EQ(noise->amplitudeGain, 0);
  r.hero->ShakeCamera();
  EXPECT_FLOAT_EQ(noise->amplitudeGain, 0) << "no wave started yet";
  GameManager::instance->StartLevel();
  r.hero->ShakeCamera();
  EXPECT_FLOAT_EQ(noise->amplitudeGain, 10);
  // Half a second of shaking plus 0.05 s of margin.
  r.gw->Run(0.55f);
  EXPECT_FLOAT_EQ(noise->amplitudeGain, 0);
}

TEST(CameraRig, FollowerTrailsCloseWhileTheHeroWalksAndWidensWhileHeStands) {
  Rig r;
  SceneObject& follower = *(*r.gw)->FindObject("Follower");
  // Reads both positions anew on each call, so the offset stays correct while hero and follower
  // move.
  auto offsetNow = [&] { return follower.transform().position() - r.hero->transform().position(); };
  GameManager::instance->StartLevel();  // he walks
  r.gw->Run(4);
  // Walking at 4 m/s it trails by about speed x smoothing time along X; height and depth settle.
  EXPECT_NEAR(offsetNow().y, 20, 0.05f);
  EXPECT_NEAR(offsetNow().z, -14, 0.05f);
  // The expected value is -7 - 1.2 = -8.2. The hero advances along X, so the lag shows on this
  // axis alone, and it gets the wider tolerance.
  EXPECT_NEAR(offsetNow().x, -7 - 4 * 0.3f, 0.3f);

  // Clearing canRun moves the goal from offset to inDungeonOffset, so the height has to climb from
  // 20 to 30. After 0.1 s it must have started but be less than halfway.
  r.hero->canRun = false;  // standing in a dungeon
  r.gw->Run(0.1f);
  EXPECT_LT(offsetNow().y, 25) << "the move is gradual";
  EXPECT_GT(offsetNow().y, 20.5f);
  r.gw->Run(3);
  // A standing hero leaves no lag, so X is held to the same tight tolerance as the other axes.
  EXPECT_NEAR(offsetNow().x, -18, 0.05f);
  EXPECT_NEAR(offsetNow().y, 30, 0.05f);
  EXPECT_NEAR(offsetNow().z, -20, 0.05f);

  r.hero->canRun = true;  // the next wave starts
  r.gw->Run(3);
  EXPECT_NEAR(offsetNow().y, 20, 0.05f);
}
