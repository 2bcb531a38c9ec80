/*
 * Feeds pointer presses and releases into a small level written as JSON text and checks how they
 * reach the hero, his follower and the attack boost. The Touch fixture loads the level before each
 * test, looks up the objects to watch and runs one frame. A test then starts the level and calls
 * Pointer, which queues an event and ticks once, so the effect can be read right after it. In a
 * corridor a press changes speed, animation flags and dust for the band; in a fight it only renews
 * the boost timer.
 */
#include <gtest/gtest.h>

#include <string>

#include "characters/AlliesController.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavAgent.h"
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
    "components": [ { "type": "Animator", "controller": "animators/hero.json" }, { "type": "CharacterAnimation" },
        { "type": "PlayerController", "normalSpeed": 4, "runSpeed": 7, "ChangeSpeedLerpTime": 1,
        "walkParticle": { "ref": "walkDust" }, "runParticle": { "ref": "runDust" } } ],
    "children": [
      { "id": "walkDust", "name": "WalkDust", "components": [ { "type": "ParticleEffect", "playOnCreate": false } ] },
      { "id": "runDust", "name": "RunDust", "components": [ { "type": "ParticleEffect", "playOnCreate": false } ] } ] },
  { "template": "templates/ally.json", "id": "ally", "name": "Ally", "position": [-3, 0, 0],
    "set": { "AlliesController.isPrisoner": false } },
  { "id": "gm", "name": "GameManager", "components": [ { "type": "GameManager", "player": { "ref": "hero" },
      "waves": [ { "ref": "wave0" } ], "allies": [ { "ref": "ally" } ] } ] },
  { "id": "hud", "name": "HUD", "components": [ { "type": "Canvas" } ], "children": [
      { "id": "playArea", "name": "PlayArea", "components": [
          { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1] },
          { "type": "Image", "raycastTarget": true },
          { "type": "TouchControl" } ] } ] } ] })";

// The raw pointers belong to the world in gw and are looked up anew in SetUp, because each test
// gets its own world.
struct Touch : ::testing::Test {
  std::unique_ptr<test::GameWorld> gw = test::MakeGameWorld();
  GameManager* gm = nullptr;
  PlayerController* hero = nullptr;
  ParticleEffect* walk = nullptr;
  ParticleEffect* run = nullptr;
  Animator* heroAnim = nullptr;
  AlliesController* ally = nullptr;
  Animator* allyAnim = nullptr;
  // Walk and run flags of an animator, and whether a dust effect emits.
  static std::string Flags(Animator* a) {
    // Joins both flags into one text, so comparing with "Run" also fails when Walk is still set,
    // which would read "WalkRun".
    return std::string(a->GetBool("Walk") ? "Walk" : "") + (a->GetBool("Run") ? "Run" : "");
  }
  void SetUp() override {
    Status s = gw->LoadSceneText(kLevel);
    // A fatal failure in SetUp makes the test framework skip the test body, so no test goes on
    // with null pointers after a failed load.
    ASSERT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
    gm = GameManager::instance.get();
    hero = (*gw)->FindFirst<PlayerController>();
    walk = (*gw)->FindObject("WalkDust")->Get<ParticleEffect>();
    run = (*gw)->FindObject("RunDust")->Get<ParticleEffect>();
    heroAnim = hero->object().Get<Animator>();
    ally = (*gw)->FindFirst<AlliesController>();
    allyAnim = ally->object().Get<Animator>();
    (*gw)->Tick(1.0f / 60);
  }
  // The event only waits in the queue until the tick handles it. That tick may also take 1/60 s,
  // about 0.017, off a boost timer just set to 1, so the timer checks allow 0.02.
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
  // Longer than the one second the boost starts with, so the timer is below zero before the press
  // and a value near 1 afterwards can only come from the press.
  gw->Run(1.5f);
  EXPECT_LT(gm->attackSpeedBoostTimer, 0);

  EXPECT_EQ(Flags(heroAnim), "Walk");

  Pointer(true);
  // The full runSpeed is there after a single frame, so there is no ramp to wait for.
  EXPECT_FLOAT_EQ(hero->speed, 7);
  EXPECT_TRUE(run->isEmitting());
  EXPECT_FALSE(walk->isEmitting());
  EXPECT_NEAR(gm->attackSpeedBoostTimer, 1, 0.02f);
  EXPECT_EQ(Flags(heroAnim), "Run");
  EXPECT_EQ(Flags(allyAnim), "Run") << "the band runs with him";
  EXPECT_TRUE(ally->runParticle->isEmitting());
  EXPECT_FALSE(ally->walkParticle->isEmitting());
  // The follower is moved by his agent, so the hero's running speed has to be copied there or he
  // would fall behind.
  EXPECT_FLOAT_EQ(ally->navAgent->speed, 7);

  Pointer(true);  // a second finger: same speed, same dust
  EXPECT_FLOAT_EQ(hero->speed, 7);
  EXPECT_TRUE(run->isEmitting());

  // One release after two presses is enough to walk again: presses are not counted.
  Pointer(false);
  EXPECT_FLOAT_EQ(hero->speed, 4);
  EXPECT_TRUE(walk->isEmitting());
  EXPECT_FALSE(run->isEmitting());
  EXPECT_EQ(Flags(heroAnim), "Walk");
  EXPECT_EQ(Flags(allyAnim), "Walk");
  EXPECT_TRUE(ally->walkParticle->isEmitting());
  EXPECT_FALSE(ally->runParticle->isEmitting());
  EXPECT_FLOAT_EQ(ally->navAgent->speed, 4);
}

TEST_F(Touch, InAFightOnlyTheBoostReactsToPressAndRelease) {
  gm->StartLevel();
  // Must come after StartLevel, which sets canRun to true.
  hero->canRun = false;  // what a dungeon fight leaves
  gw->Run(1.5f);
  Pointer(true);
  EXPECT_FLOAT_EQ(hero->speed, 4);
  EXPECT_TRUE(walk->isEmitting());
  EXPECT_FALSE(run->isEmitting());
  EXPECT_EQ(Flags(heroAnim), "Walk");
  // The hero still has his Walk flag while the ally has neither, so a press in a fight sets no
  // flag on the band.
  EXPECT_EQ(Flags(allyAnim), "");
  EXPECT_NEAR(gm->attackSpeedBoostTimer, 1, 0.02f);
  Pointer(false);
  EXPECT_FLOAT_EQ(hero->speed, 4);
  EXPECT_TRUE(walk->isEmitting());
}

TEST_F(Touch, ANewWaveWalksAgainWhileTheFingerIsDown) {
  gm->StartLevel();
  Pointer(true);
  ASSERT_FLOAT_EQ(hero->speed, 7);
  // No release is sent and no frame follows, so the call itself must bring the speed from 7 back
  // to 4 and swap the dust.
  gm->StartWave();
  EXPECT_FLOAT_EQ(hero->speed, 4);
  EXPECT_TRUE(walk->isEmitting());
  EXPECT_FALSE(run->isEmitting());
}
