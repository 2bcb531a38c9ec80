/*
 * Loads small levels from generated JSON and checks how the hero builds the follow slots behind
 * him, walks his entry points, changes speed and dies. Level writes the scene text, and Fixture
 * loads it and finds the hero and the manager. Prisoner counts must be set before the first tick,
 * since that is when the slot grid is built, and StartLevel then sets him walking. Some tests call
 * the hero's methods directly to check one rule without running frames between calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "game_flow/WaveController.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavAgent.h"
#include "platform/scene/SceneObject.h"
#include "support/GameTestSupport.h"

using namespace rescue;
using rescue::test::GameWorld;

namespace {

// A hero facing +x (the level's direction) and a manager with the given waves. Each wave's entry
// points are written as JSON arrays of positions.
std::string Level(const std::string& hero, const std::vector<std::vector<std::string>>& waves,
                  bool debugger = false) {
  // Each object's text ends in a comma and the manager's, added last, does not, so the array stays
  // valid JSON with any number of waves, even none.
  std::string objects = R"({ "id": "save", "name": "Save", "components": [ { "type": "SaveOrLoadManager" } ] },)";
  std::string waveRefs;
  for (size_t w = 0; w < waves.size(); ++w) {
    std::string id = "wave" + std::to_string(w);
    std::string points, refs;
    for (size_t p = 0; p < waves[w].size(); ++p) {
      // Ids combine wave and point index, such as wave1p0, so points of different waves never
      // collide.
      std::string pid = id + "p" + std::to_string(p);
      points += R"({ "id": ")" + pid + R"(", "name": ")" + pid + R"(", "position": )" + waves[w][p] + " },";
      // The comma goes before every reference but the first, so a wave without points gets an
      // empty, valid array.
      refs += std::string(refs.empty() ? "" : ", ") + R"({ "ref": ")" + pid + R"(" })";
    }
    objects += points;
    objects += R"({ "id": ")" + id + R"(", "name": "Wave )" + std::to_string(w) +
               R"(", "components": [ { "type": "WaveController", "dungeonEntryPoint": [ )" + refs + " ] } ] },";
    waveRefs += std::string(waveRefs.empty() ? "" : ", ") + R"({ "ref": ")" + id + R"(" })";
  }
  // The hero text is pasted in after a comma, so it must hold at least one "key": value pair and
  // no comma at its end.
  objects += R"({ "id": "hero", "name": "Hero", "tag": "Player", "position": [0, 0, 0], "rotation": [0, 90, 0],
      "components": [ { "type": "PlayerController", )" + hero + R"( } ] },)";
  objects += R"({ "id": "gm", "name": "GameManager", "components": [ { "type": "GameManager", "player": { "ref": "hero" },
      "debugger": )" + std::string(debugger ? "true" : "false") + R"(, "waves": [ )" + waveRefs + " ] } ] }";
  return R"({ "format": 1, "name": "Test level", "objects": [ )" + objects + " ] }";
}

// The offset is read in the holder's frame, which is turned -90 about y from the hero: its x runs
// along his forward and its z to his left. So (-2, 0, -1.5) means 2 behind him and 1.5 to his
// right.
const char* kHero = R"("normalSpeed": 4, "runSpeed": 8, "ChangeSpeedLerpTime": 1, "columns": 3,
    "spaceBetweenAllies": 1.5, "alliesFollowOffset": [-2, 0, -1.5])";

struct Fixture {
  std::unique_ptr<GameWorld> gw = test::MakeGameWorld();
  PlayerController* hero = nullptr;
  GameManager* gm = nullptr;
  explicit Fixture(const std::string& scene) {
    // A failed load is reported but does not stop the test, so hero may be null after this.
    Status s = gw->LoadSceneText(scene);
    EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
    hero = (*gw)->FindFirst<PlayerController>();
    gm = GameManager::instance.get();
  }
  // Only the number of prisoners matters to the grid, so the entries are left empty. The list may
  // not be longer than the level's waves, as each count indexes one.
  void SetPrisoners(std::vector<int> perWave) {
    for (size_t w = 0; w < perWave.size(); ++w) gm->waves[w]->thisWavePrisoners.resize(perWave[w]);
  }
};

}  // namespace

// Hero frame: x to his right, z forward. Three columns 1.5 apart with offset (-2, 0, -1.5): the first
// row stands 2 behind him at 1.5 right, centre and 1.5 left; each further row 1.5 further back.
TEST(SlotGrid, PlacesAndNamesOneMarkerPerPrisonerBehindTheHero) {
  Fixture f(Level(kHero, {{"[5, 0, 0]"}, {"[9, 0, 0]"}, {"[12, 0, 0]"}}));
  ASSERT_NE(f.hero, nullptr);
  // The grid covers all waves at once: 4 + 3 + 0 gives seven slots.
  f.SetPrisoners({4, 3, 0});
  // Away from the origin, so a marker placed in world instead of hero coordinates would be
  // noticed.
  f.hero->transform().SetPosition({10, 0, 3});
  (*f.gw)->Tick(1.0f / 60);

  SceneObject& holder = *f.hero->followPosParent;
  EXPECT_EQ(holder.name(), "FollowPositionParent");
  EXPECT_EQ(holder.transform().parent(), &f.hero->transform());
  // Against the hero's own 90 this leaves the holder unturned in the world.
  EXPECT_NEAR(holder.transform().localEulerAngles().y, 270, 1e-3);  // -90 about y
  ASSERT_EQ(holder.transform().childCount(), 7);
  ASSERT_EQ(f.hero->randomPositionForAllies.size(), 7u);

  struct Cell { float x, z; };
  // Slot k stands in column k % 3 and row k / 3. For k = 5 that is column 2, row 1: x = 1.5 - 2 *
  // 1.5 = -1.5 and z = -2 - 1.5 = -3.5.
  const Cell expected[] = {{1.5f, -2}, {0, -2}, {-1.5f, -2}, {1.5f, -3.5f}, {0, -3.5f}, {-1.5f, -3.5f}, {1.5f, -5}};
  for (int k = 0; k < 7; ++k) {
    SCOPED_TRACE("slot " + std::to_string(k));
    RandomPositions& slot = *f.hero->randomPositionForAllies[k];
    EXPECT_TRUE(slot.IsFree);
    ASSERT_TRUE(slot.RandomObj);
    // Slot order and child order must agree, as must the number in the marker's name.
    EXPECT_EQ(slot.RandomObj.get(), &holder.transform().GetChild(k)->object());
    EXPECT_EQ(slot.RandomObj->name(), "pos " + std::to_string(k));
    // Undoes the hero's position and rotation, so the expected cells hold wherever he stands.
    Vec3 local = f.hero->transform().InverseTransformPoint(slot.RandomObj->transform().position());
    EXPECT_NEAR(local.x, expected[k].x, 1e-4);
    EXPECT_NEAR(local.y, 0, 1e-4);
    EXPECT_NEAR(local.z, expected[k].z, 1e-4);
  }
  // The markers travel with the hero.
  f.hero->transform().SetPosition({20, 0, 3});
  Vec3 local = f.hero->transform().InverseTransformPoint(f.hero->randomPositionForAllies[0]->RandomObj->transform().position());
  EXPECT_NEAR(local.x, 1.5f, 1e-4);
  EXPECT_NEAR(local.z, -2, 1e-4);
  EXPECT_EQ(f.gw->Probe("Hero/PlayerController.randomPositionForAllies[6].RandomObj"), "pos 6");
}

TEST(SlotGrid, NoPrisonersStillMakesTheHolderAndOneColumnMakesOneFile) {
  {
    // One wave and no prisoners: the holder is still made, just without children.
    Fixture f(Level(kHero, {{"[5, 0, 0]"}}));
    (*f.gw)->Tick(1.0f / 60);
    SceneObject& holder = *f.hero->followPosParent;
    EXPECT_EQ(holder.name(), "FollowPositionParent");
    EXPECT_EQ(holder.transform().parent(), &f.hero->transform());
    EXPECT_EQ(holder.transform().childCount(), 0);
    EXPECT_TRUE(f.hero->randomPositionForAllies.empty());
  }
  {
    Fixture f(Level(R"("normalSpeed": 4, "runSpeed": 8, "columns": 1, "spaceBetweenAllies": 2,
                       "alliesFollowOffset": [-1, 0, 0])",
                    {{"[5, 0, 0]"}}));
    f.SetPrisoners({3});
    (*f.gw)->Tick(1.0f / 60);
    for (int k = 0; k < 3; ++k) {
      Vec3 local = f.hero->transform().InverseTransformPoint(f.hero->randomPositionForAllies[k]->RandomObj->transform().position());
      EXPECT_NEAR(local.x, 0, 1e-4) << k;
      // Every slot starts a new row here, so the three stand 1, 3 and 5 behind him.
      EXPECT_NEAR(local.z, -1 - 2.0f * k, 1e-4) << k;
    }
  }
}

TEST(SlotGrid, ZeroColumnsIsReportedAndBuildsOneFile) {
  LogCapture log;
  Fixture f(Level(R"("normalSpeed": 4, "columns": 0, "spaceBetweenAllies": 2)", {{"[5, 0, 0]"}}));
  f.SetPrisoners({2});
  (*f.gw)->Tick(1.0f / 60);
  EXPECT_TRUE(log.Contains("at least 1 column"));
  ASSERT_EQ(f.hero->randomPositionForAllies.size(), 2u);
  // The second slot is one spacing of 2 behind the first, the same as with a single column.
  Vec3 local = f.hero->transform().InverseTransformPoint(f.hero->randomPositionForAllies[1]->RandomObj->transform().position());
  EXPECT_NEAR(local.x, 0, 1e-4);
  EXPECT_NEAR(local.z, -2, 1e-4);
}

// Reached when the magnitudes of x and of z each differ by less than 1; height is ignored.
TEST(HeroWalk, ArrivalComparesMagnitudesPerAxisStrictly) {
  Fixture f(Level(kHero, {{"[5, 0, 0]"}}));
  struct Case { Vec3 hero, point; bool reached; };
  const Case cases[] = {
      {{-5, 0, 0}, {5, 0, 0}, true},        // opposite signs, same magnitude
      {{0, 0, 0}, {0.99f, 7, -0.99f}, true},  // height ignored
      {{0, 0, 0}, {1, 0, 0}, false},          // strict on x
      {{0, 0, 0}, {0, 0, 1}, false},          // strict on z
      {{3, 0, 2}, {3.5f, 0, 4}, false},       // z too far
  };
  for (const Case& c : cases) {
    // A case that arrives moves the index on, so each one starts again from the first point.
    f.hero->currentWayPointIndex = 0;
    f.hero->transform().SetPosition(c.hero);
    // For hero (3, 0, 2) and point (3.5, 0, 4), x differs by 0.5, which would do, but z differs by
    // 2, so he has not arrived.
    f.hero->CheckDistanceToPoint(c.point);
    EXPECT_EQ(f.hero->currentWayPointIndex, c.reached ? 1 : 0)
        << c.hero.x << "," << c.hero.z << " vs " << c.point.x << "," << c.point.z;
  }
}

TEST(HeroWalk, ChangeSpeedLerpsFromTheCallersValueAndSkipsItsNoOpCases) {
  Fixture f(Level(kHero, {{"[5, 0, 0]"}}));
  (*f.gw)->Tick(1.0f / 60);
  PlayerController& h = *f.hero;
  EXPECT_FLOAT_EQ(h.speed, 4);  // normalSpeed at the first frame

  h.canRun = false;
  // Without the canRun check the speed would go to 8, as the lerp time is still 1.
  h.ChangeSpeed(4, 8);
  EXPECT_FLOAT_EQ(h.speed, 4) << "no change while the hero may not run";

  h.canRun = true;
  h.ChangeSpeedLerpTime = 0.5f;
  // Added by hand so that ChangeSpeed has an agent to pass the new speed to.
  NavAgent& agent = h.object().Add<NavAgent>();
  h.navAgent = Ref<NavAgent>(&agent);
  h.ChangeSpeed(4, 8);
  // 4 + (8 - 4) * 0.5 = 6.
  EXPECT_FLOAT_EQ(h.speed, 6);
  EXPECT_FLOAT_EQ(agent.speed, 6) << "the agent walks at the new speed too";
  h.ChangeSpeed(4, 8);
  // Starting from the current speed instead would give 7 here.
  EXPECT_FLOAT_EQ(h.speed, 6) << "starts from the caller's value, so a repeat gives the same speed";

  h.ChangeSpeedLerpTime = 1.5f;  // clamped to 1
  h.ChangeSpeed(4, 8);
  // Without the clamp, 1.5 would overshoot to 10.
  EXPECT_FLOAT_EQ(h.speed, 8);
  h.ChangeSpeedLerpTime = 0.5f;
  h.ChangeSpeed(2, 8);
  // A lerp from 2 would have dropped him to 5, but the check against the second speed comes first.
  EXPECT_FLOAT_EQ(h.speed, 8) << "already at the second speed: nothing happens";
}

TEST(HeroWalk, WalksEachEntryPointAtHisSpeedAndNeverOvershoots) {
  Fixture f(Level(kHero, {{"[3, 0, 0]", "[6, 0, 2]"}, {"[20, 0, 0]"}, {"[30, 0, 0]"}}));
  (*f.gw)->Tick(1.0f / 60);
  f.gm->StartLevel();
  Vec3 last = f.hero->transform().position();
  float maxStep = 0;
  // The route is about 6.6 m, under two seconds at speed 4. The limit of 240 frames keeps a hero
  // who never arrives from hanging the test.
  for (int i = 0; i < 240 && f.hero->currentWayPointIndex < 2; ++i) {
    (*f.gw)->Tick(1.0f / 60);
    Vec3 p = f.hero->transform().position();
    maxStep = std::max(maxStep, (p - last).Magnitude());
    last = p;
  }
  EXPECT_EQ(f.hero->currentWayPointIndex, 2);
  // The two bounds together pin the largest step to a full frame's walk, about 0.067 m: never
  // more, and not slowed throughout.
  EXPECT_LE(maxStep, 4.0f / 60 + 1e-4f);
  EXPECT_GT(maxStep, 4.0f / 60 - 1e-3f);
  // He is counted as arrived before reaching the point, within 1 on both axes.
  EXPECT_LT(std::abs(last.x - 6), 1.0f);
  EXPECT_LT(std::abs(last.z - 2), 1.0f);
}

// After the last entry point: the last wave ends the level, an ordinary wave hands over to the
// dungeon fight, the boss wave waits for the boss intro.
TEST(HeroWalk, EndOfPointsBranchDependsOnTheWaveKind) {
  struct Case { int waves; int wave; bool endsLevel; bool logsArrival; };
  // The boss wave is the one before the last, so it is index 1 of 3 and index 0 of 2. A level with
  // a single wave has only a last wave.
  const Case cases[] = {{3, 0, false, true}, {3, 1, false, false}, {3, 2, true, false},
                        {1, 0, true, false}, {2, 0, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("wave " + std::to_string(c.wave) + " of " + std::to_string(c.waves));
    std::vector<std::vector<std::string>> waves(c.waves, std::vector<std::string>{});  // no points: already walked
    Fixture f(Level(kHero, waves, true));
    (*f.gw)->Tick(1.0f / 60);
    // Set before StartLevel, so the run begins directly in the wave under test.
    f.gm->currentWaveIndex = c.wave;
    f.gm->StartLevel();
    // Captures from here on, so only the tick in which he finds no point left can log the arrival.
    LogCapture log;
    (*f.gw)->Tick(1.0f / 60);
    // The end disarms itself; with no reward track here the reward run ends where the hero stands.
    EXPECT_EQ(!f.gm->canEnd, c.endsLevel);
    EXPECT_EQ(f.hero->isWaitingForEnd, c.endsLevel);
    // Ending the level moves the index one past the last wave; the other cases leave it alone.
    EXPECT_EQ(f.gm->currentWaveIndex, c.endsLevel ? c.waves : c.wave);
    EXPECT_EQ(log.Contains("Hero<color=green> ==> </color>Arrived to dungeon Entry point"), c.logsArrival);
  }
}

TEST(HeroDeath, HidesBodyAndCanvasStopsAllWorkAndEndsTheLevelLost) {
  Fixture f(Level(R"("normalSpeed": 4)", {{"[50, 0, 0]"}}));
  SceneObject& body = (*f.gw)->Create("Body", &f.hero->transform());
  f.hero->rootMesh = Ref<SceneObject>(&body);
  (*f.gw)->Tick(1.0f / 60);
  f.gm->StartLevel();
  f.gw->Run(0.5f);
  Vec3 at = f.hero->transform().position();
  // Raised by hand as a marker: the end routine clears it when it finishes, so the checks below
  // can tell when that happens.
  f.hero->isWaitingForEnd = true;
  f.hero->Die();
  EXPECT_FALSE(f.hero->isAlive);
  EXPECT_FALSE(body.activeSelf());
  f.gw->Run(1);
  EXPECT_EQ(f.hero->transform().position(), at) << "no walking once dead";
  EXPECT_TRUE(f.hero->isWaitingForEnd);
  // 2.6 s after the death in all, just past the routine's 2.5 s.
  f.gw->Run(1.6f);
  EXPECT_FALSE(f.hero->isWaitingForEnd) << "the lost level's end routine ran its 2.5 s";
}

TEST(HeroWalk, ClimbsTowardAHigherEntryPointButArrivesOnTheGroundPlane) {
  // The distant second point keeps the first from being the last, so arriving there does not also
  // set off the end of the points.
  Fixture f(Level(kHero, {{"[4, 3, 0]", "[30, 0, 0]"}}));
  (*f.gw)->Tick(1.0f / 60);
  f.gm->StartLevel();
  // The slope is 5 m long (4 across, 3 up), about 1.25 s at speed 4, so two seconds of frames are
  // enough.
  for (int i = 0; i < 120 && f.hero->currentWayPointIndex < 1; ++i) (*f.gw)->Tick(1.0f / 60);
  ASSERT_EQ(f.hero->currentWayPointIndex, 1);
  Vec3 p = f.hero->transform().position();
  // He arrives once x passes 3, three quarters of the way along, which puts him at a height of
  // about 2.25.
  EXPECT_GT(p.y, 1.5f) << "the step moves in all three coordinates";
  EXPECT_LT(p.y, 3.0f) << "arrival ignores height, so he is counted there before reaching it";
}
