/*
 * Plays the end-of-level run along the row of reward points and checks who ends up on which point.
 * RunLevel writes a scene as JSON text from a prisoner count and a band size; RewardLevel loads
 * it, starts the level and stops just after it has ended. The tests then read the chosen points
 * from the GameManager, the hero and the allies, step the world until the hero arrives, and check
 * what his arrival changed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "characters/AlliesController.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/navigation/NavAgent.h"
#include "platform/scene/SceneObject.h"
#include "support/GameTestSupport.h"

using namespace rescue;
using rescue::test::GameWorld;

namespace {

// A final stretch with no entry points, so the level ends the frame after it starts. The level has
// `prisoners` allies, the first `band` of them already in the band in list order; ally 0 stands
// farthest from the track. The track runs from X 20 to 30.
std::string RunLevel(int prisoners, int band, const std::string& heroExtra = "") {
  // With prisoners 3 and band 2, `all` refers to a0, a1 and a2 for the wave, while `inBand` refers
  // to a0 and a1 for the GameManager.
  std::string objects, all, inBand;
  for (int i = 0; i < prisoners; ++i) {
    const std::string id = "a" + std::to_string(i);
    // Each ally brings its own trailing comma because the text is spliced in before the wave
    // object, so zero prisoners still give valid JSON. With 6 prisoners, X runs from -12 for ally
    // 0 to -2 for ally 5.
    objects += R"({ "template": "templates/ally.json", "id": ")" + id + R"(", "name": "Ally )" + std::to_string(i) +
               R"(", "position": [)" + std::to_string(-2.0f * (prisoners - i)) + R"(, 0, 2],
        "set": { "AlliesController.isPrisoner": false } },)";
    // The std::string wrapper is needed: the conditional yields a char pointer, which cannot be
    // added to another literal.
    all += std::string(all.empty() ? "" : ",") + R"({ "ref": ")" + id + R"(" })";
    if (i < band) inBand += std::string(inBand.empty() ? "" : ",") + R"({ "ref": ")" + id + R"(" })";
  }
  // heroExtra lands inside the hero's `set` object after the last entry, so a non-empty value must
  // begin with a comma.
  return R"({ "format": 1, "name": "Reward run", "objects": [
    { "id": "save", "name": "Save", "components": [ { "type": "SaveOrLoadManager" } ] },
    { "id": "ground", "name": "Ground", "tag": "Ground", "position": [10, 0, 0],
      "components": [ { "type": "BoxCollider", "centre": [0, -0.1, 0], "size": [80, 0.2, 30] } ] },
    { "id": "heroCam", "name": "HeroCam", "components": [ { "type": "VirtualCamera", "priority": 10 } ] },
    { "id": "waveCam", "name": "WaveCam", "components": [ { "type": "VirtualCamera", "priority": 0 } ] },
    { "id": "rewardCam", "name": "RewardCam", "components": [ { "type": "VirtualCamera", "priority": 0 } ] },
    { "id": "begin", "name": "Begin", "position": [20, 0, 0] },
    { "id": "end", "name": "End", "position": [30, 0, 0] },
    { "id": "sun", "name": "Sunshine", "active": true },
    { "template": "templates/reward_labels.json", "id": "labels" },
    )" + objects + R"(
    { "id": "w", "name": "Final", "components": [ { "type": "WaveController", "thisWaveCamera": { "ref": "waveCam" }, "rewardCanvas": { "ref": "labels" },
        "thisWavePrisoners": [ )" + all + R"( ],
        "rewardPointBegin": { "ref": "begin" }, "rewardPointEnd": { "ref": "end" },
        "rewardPointPrefab": [ "templates/reward_point_a.json", "templates/reward_point_b.json" ] } ] },
    { "template": "templates/hero.json", "id": "hero", "rotation": [0, 90, 0],
      "set": { "PlayerController.vistarigCamera": { "ref": "heroCam" }, "PlayerController.sunShine": { "ref": "sun" } )" +
         heroExtra + R"( } },
    { "id": "gm", "name": "GameManager", "components": [ { "type": "GameManager", "player": { "ref": "hero" },
        "rewardPointCamera": { "ref": "rewardCam" }, "waves": [ { "ref": "w" } ], "allies": [ )" + inBand + R"( ] } ] } ] })";
}

// gw owns the level; gm and hero are borrowed from it and must not outlive this struct.
struct RewardLevel {
  std::unique_ptr<GameWorld> gw = test::MakeGameWorld();
  GameManager* gm = nullptr;
  PlayerController* hero = nullptr;
  explicit RewardLevel(const std::string& scene) {
    Status s = gw->LoadSceneText(scene);
    // An ASSERT cannot be used in a constructor, so a failed load is reported with EXPECT.
    EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
    gm = GameManager::instance.get();
    hero = gm ? gm->player.get() : nullptr;
    gw->Run(0.1f);
    gm->StartLevel();
    gw->Run(2.0f / 60);
  }
  // Looks up by the object's name ("Ally 0"), not by the id ("a0") that the scene's references
  // use.
  AlliesController& Ally(int i) { return *(*gw)->FindObject("Ally " + std::to_string(i))->Get<AlliesController>(); }
  VirtualCamera& Cam(const char* name) { return *(*gw)->FindObject(name)->Get<VirtualCamera>(); }
  // Frames until the hero stands on his point (at most `seconds`).
  void UntilArrived(float seconds) {
    // Running out of time is silent, so callers must assert isWaitingForEnd themselves.
    for (int i = 0; i < seconds * 60 && !hero->isWaitingForEnd; ++i) (*gw)->Tick(1.0f / 60);
  }
};

}  // namespace

TEST(RewardRun, WithoutAlliesTheHeroRunsToTheFirstPointAndStartsTheWonEnd) {
  RewardLevel r(RunLevel(2, 0));
  ASSERT_TRUE(r.gm->isLevelEnded);
  ASSERT_EQ(r.gm->rewardPoints.size(), 3u);
  EXPECT_EQ(r.hero->rewIndexForPlayer, 0);
  EXPECT_FALSE(r.hero->canDoRewardPoint) << "the run is started once";
  EXPECT_FALSE(r.hero->canRun);
  EXPECT_NEAR(r.hero->rewPos.x, 20, 1e-4);
  ASSERT_TRUE(r.hero->navAgent);
  EXPECT_FLOAT_EQ(r.hero->navAgent->speed, r.hero->runSpeed);
  EXPECT_EQ(r.Cam("WaveCam").priority(), 10) << "the level's end hands the view to the last wave's camera";

  // 20 m at 0.7 x 7 m/s: about 4.1 s.
  const float x0 = r.hero->transform().position().x;
  r.gw->Run(1);
  // The agent's speed equals runSpeed, yet one second covers only 0.7 of it: 4.9 m at 7 m/s.
  EXPECT_NEAR(r.hero->transform().position().x - x0, 0.7f * r.hero->runSpeed, 0.15f);
  r.UntilArrived(5);
  ASSERT_TRUE(r.hero->isWaitingForEnd);
  // The flag was true during the run and his arrival clears it. The multiplier is the point's
  // index plus one, so index 0 gives 1.
  EXPECT_FALSE(r.gm->isLevelEnded);
  EXPECT_EQ(r.gm->reachedMultiplier, 1);
  EXPECT_TRUE(r.gm->rewardPointParticles[0]->activeSelf()) << "his point celebrates";
  EXPECT_FALSE(r.gm->rewardPointOldQuad[0]->activeSelf());
  EXPECT_TRUE(r.gm->rewardPointOldQuad[1]->activeSelf()) << "the others stay plain";
  EXPECT_FALSE(r.Cam("WaveCam").follow);
  EXPECT_TRUE(r.hero->sunShine->activeSelf());
  const Vec3 at = r.hero->transform().position();
  EXPECT_LT(std::fabs(at.x - 20), 0.3f);
  EXPECT_LT(std::fabs(at.z), 0.3f);

  // UntilArrived stops on the arrival frame, so the times count from there: the camera is checked
  // at 1.05 s and the end of the wait at 2.05 s.
  r.gw->Run(1.05f);
  EXPECT_EQ(r.Cam("RewardCam").priority(), 10) << "1 s after his arrival the reward camera frames the row";
  r.gw->Run(1.0f);
  EXPECT_FALSE(r.hero->isWaitingForEnd);
}

TEST(RewardRun, AlliesTakeThePointsInBandOrderAndTheHeroTheNextOne) {
  // 4 of 6 prisoners in the band: points 0 to 3 for them, 4 for the hero, 5 and 6 stay empty.
  RewardLevel r(RunLevel(6, 4));
  ASSERT_EQ(r.gm->rewardPoints.size(), 7u);
  EXPECT_EQ(r.hero->rewIndexForPlayer, 4);
  // Ally 0 starts at X -12 and still gets point 0; choosing by distance would give it to ally 3,
  // who starts at X -6.
  for (int i = 0; i < 4; ++i) {
    AlliesController& a = r.Ally(i);
    EXPECT_TRUE(a.isLevelEnded);
    EXPECT_EQ(a.EndPositionIndex, i) << "band position, not distance, picks the point";
    EXPECT_NEAR(a.EndPosition.x, r.gm->rewardPoints[i]->transform().position().x, 1e-4);
    EXPECT_FALSE(a.navAgent->enabled());
  }
  EXPECT_FALSE(r.Ally(4).isLevelEnded) << "not in the band";

  r.UntilArrived(8);
  ASSERT_TRUE(r.hero->isWaitingForEnd);
  EXPECT_EQ(r.gm->reachedMultiplier, 5);
  EXPECT_NEAR(r.hero->transform().position().x, r.gm->rewardPoints[4]->transform().position().x, 0.3f);
  r.gw->Run(2);
  EXPECT_TRUE(r.gm->allies.empty()) << "every ally left the band on its point";
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(r.Ally(i).freezeAllies);
    EXPECT_TRUE(r.gm->rewardPointParticles[i]->activeSelf());
  }
  for (int i = 5; i < 7; ++i) EXPECT_FALSE(r.gm->rewardPointParticles[i]->activeSelf()) << "point " << i;
  // The band is empty by now, so an index worked out again from its size would be 0.
  EXPECT_EQ(r.hero->rewIndexForPlayer, 4) << "allies leaving the band do not move the hero's point";
}

TEST(RewardRun, AConfiguredPointOverridesTheTrackButNotTheIndex) {
  // X 6 lies off the track. The two allies hold indexes 0 and 1, so the hero keeps index 2 and
  // multiplier 3 wherever he stops.
  RewardLevel r(RunLevel(3, 2, R"(, "PlayerController.rewPos": [6, 0, 1])"));
  EXPECT_NEAR(r.hero->rewPos.x, 6, 1e-4);
  EXPECT_EQ(r.hero->rewIndexForPlayer, 2);
  r.UntilArrived(4);
  ASSERT_TRUE(r.hero->isWaitingForEnd);
  EXPECT_NEAR(r.hero->transform().position().x, 6, 0.3f);
  EXPECT_EQ(r.gm->reachedMultiplier, 3);
}

TEST(RewardRun, DestroyLastStandingPosDropsOnlyTheLastSlotAndKeepsItsMarker) {
  RewardLevel r(RunLevel(3, 0));
  auto& slots = r.hero->randomPositionForAllies;
  ASSERT_EQ(slots.size(), 3u);
  // Fetched through the slot while the slot still exists, so the marker can be checked after the
  // slot is gone.
  SceneObject* lastMarker = slots[2]->RandomObj.get();
  r.hero->DestroyLastStandingPos(slots[1].get());
  EXPECT_EQ(slots.size(), 3u) << "not the last: nothing happens";
  r.hero->DestroyLastStandingPos(slots[2].get());
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_FALSE(lastMarker->isDestroyed());
}
