#include <gtest/gtest.h>

#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "platform/input/Input.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/scene/SceneObject.h"
#include "support/GameTestSupport.h"

using namespace rescue;

namespace {

// A full-screen play area over a one-wave level; the hero has walk and run dust.
const char* kLevel = R"({ "format": 1, "name": "Input", "objects": [
  { "id": "save", "name": "Save", "components": [ { "type": "SaveOrLoadManager" } ] },
  { "id": "p0", "name": "P0", "position": [80, 0, 0] },
  { "id": "wave0", "name": "Wave 0", "components": [ { "type": "WaveController", "dungeonEntryPoint": [ { "ref": "p0" } ] } ] },
  { "id": "hero", "name": "Hero", "tag": "Player", "rotation": [0, 90, 0],
    "components": [ { "type": "PlayerController", "normalSpeed": 4, "runSpeed": 7, "ChangeSpeedLerpTime": 1,
        "walkParticle": { "ref": "walkDust" }, "runParticle": { "ref": "runDust" } } ],
    "children": [
      { "id": "walkDust", "name": "WalkDust", "components": [ { "type": "ParticleEffect", "playOnCreate": false } ] },
      { "id": "runDust", "name": "RunDust", "components": [ { "type": "ParticleEffect", "playOnCreate": false } ] } ] },
  { "id": "gm", "name": "GameManager", "components": [ { "type": "GameManager", "player": { "ref": "hero" },
      "waves": [ { "ref": "wave0" } ] } ] },
  { "id": "hud", "name": "HUD", "components": [ { "type": "Canvas" } ], "children": [
      { "id": "playArea", "name": "PlayArea", "components": [
          { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1] },
          { "type": "Image", "raycastTarget": true },
          { "type": "TouchControl" } ] } ] } ] })";

struct Touch : ::testing::Test {
  std::unique_ptr<test::GameWorld> gw = test::MakeGameWorld();
  GameManager* gm = nullptr;
  PlayerController* hero = nullptr;
  ParticleEffect* walk = nullptr;
  ParticleEffect* run = nullptr;
  void SetUp() override {
    Status s = gw->LoadSceneText(kLevel);
    ASSERT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
    gm = GameManager::instance.get();
    hero = (*gw)->FindFirst<PlayerController>();
    walk = (*gw)->FindObject("WalkDust")->Get<ParticleEffect>();
    run = (*gw)->FindObject("RunDust")->Get<ParticleEffect>();
    (*gw)->Tick(1.0f / 60);
  }
  void Pointer(bool down) {
    (*gw)->input().QueuePointer(PointerEvent{0, Vec2{414, 800}, down});
    (*gw)->Tick(1.0f / 60);
  }
};

}  // namespace

TEST_F(Touch, PressRunsAndReleaseWalksOnACorridor) {
  gm->StartLevel();
  EXPECT_TRUE(walk->isEmitting());
  EXPECT_FALSE(run->isEmitting());
  gw->Run(1.5f);
  EXPECT_LT(gm->attackSpeedBoostTimer, 0);

  Pointer(true);
  EXPECT_FLOAT_EQ(hero->speed, 7);
  EXPECT_TRUE(run->isEmitting());
  EXPECT_FALSE(walk->isEmitting());
  EXPECT_NEAR(gm->attackSpeedBoostTimer, 1, 0.02f);

  Pointer(true);  // a second finger: same speed, same dust
  EXPECT_FLOAT_EQ(hero->speed, 7);
  EXPECT_TRUE(run->isEmitting());

  Pointer(false);
  EXPECT_FLOAT_EQ(hero->speed, 4);
  EXPECT_TRUE(walk->isEmitting());
  EXPECT_FALSE(run->isEmitting());
}

TEST_F(Touch, InAFightOnlyTheBoostReactsToPressAndRelease) {
  gm->StartLevel();
  hero->canRun = false;  // what a dungeon fight leaves
  gw->Run(1.5f);
  Pointer(true);
  EXPECT_FLOAT_EQ(hero->speed, 4);
  EXPECT_TRUE(walk->isEmitting());
  EXPECT_FALSE(run->isEmitting());
  EXPECT_NEAR(gm->attackSpeedBoostTimer, 1, 0.02f);
  Pointer(false);
  EXPECT_FLOAT_EQ(hero->speed, 4);
  EXPECT_TRUE(walk->isEmitting());
}

TEST_F(Touch, ANewWaveWalksAgainWhileTheFingerIsDown) {
  gm->StartLevel();
  Pointer(true);
  ASSERT_FLOAT_EQ(hero->speed, 7);
  gm->StartWave();
  EXPECT_FLOAT_EQ(hero->speed, 4);
  EXPECT_TRUE(walk->isEmitting());
  EXPECT_FALSE(run->isEmitting());
}
