/*
 * Drives a level's life from load to end: saved values corrected at creation, the first frame, the
 * start, the change of waves, and the end with its timed camera switch, then the boost timer,
 * debug log and body constraints. Most tests use Level, which writes save values, loads a two-wave
 * scene from text and keeps pointers to the manager and hero. They then set fields such as
 * currentWaveIndex by hand instead of walking the hero there, and call the manager directly or by
 * name. Where the start matters, one frame is ticked first, because that frame stops the hero.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "game_flow/WaveController.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/RigidBody.h"
#include "platform/save/SaveService.h"
#include "platform/scene/SceneObject.h"
#include "progression/SaveOrLoadManager.h"
#include "support/GameTestSupport.h"

using namespace rescue;
using rescue::test::GameWorld;

namespace {

// Two waves (each with one entry point far ahead), a hero with his camera and a last-wave camera.
const char* kLevel = R"({ "format": 1, "name": "Lifecycle", "objects": [
  { "id": "save", "name": "Save", "components": [ { "type": "SaveOrLoadManager" } ] },
  { "id": "heroCam", "name": "HeroCam", "components": [ { "type": "VirtualCamera" } ] },
  { "id": "endCam", "name": "EndCam", "components": [ { "type": "VirtualCamera", "priority": 0 } ] },
  { "id": "rewardCam", "name": "RewardCam", "components": [ { "type": "VirtualCamera", "priority": 0 } ] },
  { "id": "p0", "name": "P0", "position": [50, 0, 0] },
  { "id": "p1", "name": "P1", "position": [90, 0, 0] },
  { "id": "wave0", "name": "Wave 0", "components": [ { "type": "WaveController", "dungeonEntryPoint": [ { "ref": "p0" } ] } ] },
  { "id": "wave1", "name": "Wave 1", "components": [ { "type": "WaveController", "dungeonEntryPoint": [ { "ref": "p1" } ],
      "thisWaveCamera": { "ref": "endCam" } } ] },
  { "id": "hero", "name": "Hero", "tag": "Player", "rotation": [0, 90, 0], "components": [
      { "type": "PlayerController", "normalSpeed": 4, "runSpeed": 7, "ChangeSpeedLerpTime": 1, "columns": 3,
        "spaceBetweenAllies": 1.5, "vistarigCamera": { "ref": "heroCam" } } ] },
  { "id": "gm", "name": "GameManager", "components": [ { "type": "GameManager", "player": { "ref": "hero" },
      "rewardPointCamera": { "ref": "rewardCam" }, "waves": [ { "ref": "wave0" }, { "ref": "wave1" } ] } ] } ] })";

// Build only one at a time: gm comes from the shared GameManager::instance, and a second manager
// leaves the first in that place. Tests that need several levels give each its own block or loop
// round, so that one is gone before the next is made.
struct Level {
  std::unique_ptr<GameWorld> gw = test::MakeGameWorld();
  GameManager* gm = nullptr;
  PlayerController* hero = nullptr;
  // Save values written before the level loads (nullopt: key missing).
  explicit Level(std::optional<int> playerLevel = std::nullopt, std::optional<int> levelXp = std::nullopt) {
    // Written ahead of LoadSceneText because the saved values are corrected while the scene is
    // created; a value stored later would miss that step.
    KeyValueStore& store = (*gw)->Service<SaveService>()->store();
    if (playerLevel) {
      EXPECT_TRUE(store.Save("Data.txt?tag=PLAYER_LEVEL", *playerLevel).ok());
    }
    if (levelXp) {
      EXPECT_TRUE(store.Save("Data.txt?tag=CURRENT_LEVEL_XP", *levelXp).ok());
    }
    Status s = gw->LoadSceneText(kLevel);
    EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
    gm = GameManager::instance.get();
    hero = (*gw)->FindFirst<PlayerController>();
  }
  VirtualCamera& Cam(const char* name) { return *(*gw)->FindObject(name)->Get<VirtualCamera>(); }
};

}  // namespace

TEST(LevelLifecycle, CreationCorrectsTheSavedLevelAndExperienceMark) {
  struct Case { std::optional<int> level, xp; int wantLevel, wantXp; };
  const Case cases[] = {
      {std::nullopt, std::nullopt, 0, 0},  // fresh install: both read -1
      {-1, 14, 0, 0},
      {3, 15, 3, 15},  // at the default level2Xp of 15 the mark stays
      {0, 40, 0, 40},
  };
  for (const Case& c : cases) {
    // No frame is ticked in this test, so the corrected values have to be there as soon as the
    // load returns.
    Level l(c.level, c.xp);
    // Fatal on purpose, since the next lines go through this reference.
    ASSERT_TRUE(SaveOrLoadManager::instance);
    EXPECT_EQ(SaveOrLoadManager::instance->PlayerLevel(), c.wantLevel);
    EXPECT_EQ(SaveOrLoadManager::instance->CurrentLevelXP(), c.wantXp);
  }
}

TEST(LevelLifecycle, FirstFrameStopsTheHeroAndASecondManagerLeavesTheFirstInCharge) {
  Level l;
  ASSERT_NE(l.gm, nullptr);
  SceneObject& other = (*l.gw)->Create("Second manager");
  other.Add<GameManager>();
  EXPECT_EQ(GameManager::instance.get(), l.gm);
  // Set to true so that the tick has something to clear; otherwise a false could be just the value
  // it began with.
  l.hero->canRun = true;
  (*l.gw)->Tick(1.0f / 60);
  EXPECT_FALSE(l.hero->canRun);
  EXPECT_EQ(l.gm->currentWaveIndex, 0);
  EXPECT_FALSE(l.gm->canEnd);
}

TEST(LevelLifecycle, StartLevelOpensWaveZeroAtWalkingSpeed) {
  Level l;
  (*l.gw)->Tick(1.0f / 60);
  // A leftover count, there to show that starting the level sets it back to 0.
  l.gm->thisLevelPotionAchivedCount = 4;
  // The first frame has to be over before this call, because it clears canRun and would stop the
  // hero again.
  l.gw->Call("GameManager.StartLevel");
  EXPECT_EQ(l.gm->thisLevelPotionAchivedCount, 0);
  EXPECT_TRUE(l.gm->canEnd);
  EXPECT_EQ(l.gw->Probe("GameManager.currentWave"), "Wave 0");
  EXPECT_TRUE(l.hero->canRun);
  EXPECT_FLOAT_EQ(l.hero->speed, 4);
  l.gw->Run(1);
  // 4 m/s for one second, still far from the entry point at x = 50.
  EXPECT_NEAR(l.hero->transform().position().x, 4, 0.1);
}

TEST(LevelLifecycle, CheckLevelEndedStartsWavesThenEndsTheLevelOnce) {
  Level l;
  (*l.gw)->Tick(1.0f / 60);
  // Before the level starts the end is disarmed.
  l.gm->currentWaveIndex = 2;
  l.gm->CheckLevelEnded();
  EXPECT_FALSE(l.gm->isLevelEnded);
  EXPECT_FALSE(l.hero->canRun);

  l.gm->currentWaveIndex = 0;
  l.gm->StartLevel();
  l.gm->currentWaveIndex = 1;
  // Index 1 is below the wave count of two, so this starts that wave and does not end the level.
  l.gm->CheckLevelEnded();
  EXPECT_EQ(l.gw->Probe("GameManager.currentWave"), "Wave 1");

  l.gm->currentWaveIndex = 2;
  // Index 2 equals the wave count, so no wave is left to start and the level ends. It ends on the
  // camera of Wave 1, the last wave started, which rises to priority 10 while the hero's own
  // camera drops to 0.
  l.gm->CheckLevelEnded();
  EXPECT_TRUE(l.gm->isLevelEnded);
  EXPECT_FALSE(l.gm->canEnd);
  EXPECT_EQ(l.Cam("EndCam").follow.get(), &l.hero->object());
  EXPECT_EQ(l.Cam("EndCam").priority(), 10);
  EXPECT_EQ(l.Cam("HeroCam").priority(), 0);

  // Cleared by hand so that a second end would show. canEnd stays false after the first end, as it
  // was before the start, and the call changes nothing.
  l.gm->isLevelEnded = false;
  l.gm->CheckLevelEnded();
  EXPECT_FALSE(l.gm->isLevelEnded) << "the level ends only once";
}

TEST(LevelLifecycle, EndLevelCorTimings) {
  {
    Level l;
    (*l.gw)->Tick(1.0f / 60);
    // These three fields start with the opposite of what the end must leave, so each check proves
    // a change.
    l.hero->isWaitingForEnd = true;
    l.hero->canDoRewardPoint = false;
    l.hero->rewPos = {3, 0, 3};
    l.gm->StartEndLevelCor(1, false);
    l.gw->Run(0.95f);
    EXPECT_EQ(l.Cam("RewardCam").priority(), 0);
    l.gw->Run(0.1f);
    EXPECT_EQ(l.Cam("RewardCam").priority(), 10) << "the reward camera after 1 s";
    EXPECT_TRUE(l.hero->isWaitingForEnd);
    l.gw->Run(1.0f);
    EXPECT_FALSE(l.hero->isWaitingForEnd);
    EXPECT_TRUE(l.hero->canDoRewardPoint);
    EXPECT_FLOAT_EQ(l.hero->rewPos.x, 0);
  }
  {
    Level l;
    (*l.gw)->Tick(1.0f / 60);
    l.hero->isWaitingForEnd = true;
    l.gm->StartEndLevelCor(1.5f, true);
    l.gw->Run(2.4f);
    EXPECT_TRUE(l.hero->isWaitingForEnd);
    EXPECT_EQ(l.Cam("RewardCam").priority(), 0) << "a lost level keeps its camera";
    l.gw->Run(0.2f);
    EXPECT_FALSE(l.hero->isWaitingForEnd);
  }
}

TEST(LevelLifecycle, BoostStartsArmedAndEachTapResetsItToOneSecond) {
  Level l;
  // Already 1 before the level starts and before any frame has run.
  EXPECT_FLOAT_EQ(l.gm->attackSpeedBoostTimer, 1);
  l.gw->Run(0.5f);
  EXPECT_NEAR(l.gm->attackSpeedBoostTimer, 0.5f, 0.02f);
  // Called with about 0.5 s left, so adding a second would give 1.5 and not 1.
  l.gm->RiseAttackSpeedOnTap();
  EXPECT_FLOAT_EQ(l.gm->attackSpeedBoostTimer, 1) << "set, not added";
  // Runs 0.2 s past the end of the boost. A timer that went on counting would be near -0.2, while
  // the last step alone takes it only slightly below zero.
  l.gw->Run(1.2f);
  EXPECT_LE(l.gm->attackSpeedBoostTimer, 0);
  EXPECT_GT(l.gm->attackSpeedBoostTimer, -0.02f) << "stops counting once at or below zero";
}

TEST(LevelLifecycle, DebugLogWritesOnlyWithTheDebuggerOn) {
  Level l;
  {
    // The inner block ends this capture before the next one begins.
    LogCapture log;
    l.gm->DebugLog("Hero", "ENTER NEW WAVE", false);
    EXPECT_EQ(log.text(), "");
  }
  l.gm->debugger = true;
  LogCapture log;
  l.gm->DebugLog("Hero", "ENTER NEW WAVE", false);
  l.gm->DebugLog("Ally", "broken", true);
  // The third argument picks the colour, green for false and red for true, and the colour tags are
  // part of the logged text.
  EXPECT_TRUE(log.Contains("Hero<color=green> ==> </color>ENTER NEW WAVE"));
  EXPECT_TRUE(log.Contains("Ally<color=red> ==> </color>broken"));
}

TEST(LevelLifecycle, ConstraintSetsAndTheLaneLockOfACorridor) {
  Level l;
  SceneObject& box = (*l.gw)->Create("Box");
  Ref<RigidBody> rb(&box.Add<RigidBody>());
  l.gm->FreezePosition(true, rb);
  EXPECT_EQ(rb->constraints, RigidBodyConstraints::FullLock);
  // Releasing the position keeps the rotation locked, so neither call leaves the body free to
  // turn.
  l.gm->FreezePosition(false, rb);
  EXPECT_EQ(rb->constraints, RigidBodyConstraints::RotationLock);
  l.gm->FreezePositionZ(rb, true);
  EXPECT_EQ(rb->constraints, RigidBodyConstraints::LaneLock);
  // The waves lie along X, so the lane lock has to leave that axis open or the hero could not
  // advance.
  EXPECT_FALSE(rb->IsFrozen(RigidBodyConstraints::FreezePositionX));
  l.gm->FreezePositionZ(rb, false);
  EXPECT_EQ(rb->constraints, RigidBodyConstraints::RotationLock);
  l.gm->FreezePosition(true, Ref<RigidBody>());  // an empty body is ignored

  SceneObject& heroBody = l.hero->object();
  Ref<RigidBody> heroRb(&heroBody.Add<RigidBody>());
  Ref<NavAgent> agent(&heroBody.Add<NavAgent>());
  // The scene text gives the hero no body or agent, so both are added here and handed to him
  // before the level starts.
  l.hero->rb = heroRb;
  l.hero->navAgent = agent;
  (*l.gw)->Tick(1.0f / 60);
  l.gm->StartLevel();
  EXPECT_EQ(heroRb->constraints, RigidBodyConstraints::LaneLock);
  EXPECT_FALSE(agent->enabled()) << "his own walk moves him in corridors";
}

TEST(LevelLifecycle, ALevelWithoutWavesReportsInsteadOfStarting) {
  // Loads its own scene because Level always brings two waves; here the manager has no waves entry
  // at all.
  auto gw = test::MakeGameWorld();
  ASSERT_TRUE(gw->LoadSceneText(R"({ "format": 1, "name": "Empty", "objects": [
      { "id": "save", "name": "Save", "components": [ { "type": "SaveOrLoadManager" } ] },
      { "id": "hero", "name": "Hero", "components": [ { "type": "PlayerController", "normalSpeed": 4 } ] },
      { "id": "gm", "name": "GameManager", "components": [ { "type": "GameManager", "player": { "ref": "hero" } } ] } ] })")
                  .ok());
  gw->Run(0.1f);
  LogCapture log;
  gw->Call("GameManager.StartLevel");
  // A few more frames, so that a hero set walking shortly after the call would be noticed too.
  gw->Run(0.1f);
  EXPECT_TRUE(log.Contains("no wave 0 to start"));
  EXPECT_FALSE((*gw)->FindFirst<PlayerController>()->canRun);
}
