/*
 * Exercises a wave's potions, camera shake, prisoners, guards and cheer by loading small scenes
 * written as JSON text and stepping the world by hand. The potion and camera tests build their
 * scene with Level from a potion budget; the others share the Dungeon fixture, which loads
 * kDungeon and runs one frame before the test body. Timed checks look just before a moment and
 * again just after it. Waves are reached through GameManager::instance, so a scene must be loaded
 * first.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "characters/AlliesController.h"
#include "characters/Enemy_Base.h"
#include "game_flow/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavAgent.h"
#include "platform/particles/ParticleEffect.h"
#include "game_flow/WaveController.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/scene/SceneObject.h"
#include "support/GameTestSupport.h"
#include "ui/AlliesCount_Item.h"
#include "ui/UI_Manager.h"

using namespace rescue;

namespace {

// Three waves, each with two corridors of two potions (wave w's potions are named "W<w>P<k>"), and an
// engage camera with noise on wave 0.
std::string Level(int potionCount) {
  // Objects are joined with trailing commas, which stays valid JSON because the GameManager is
  // appended last and has none.
  std::string objects = R"({ "id": "save", "name": "Save", "components": [ { "type": "SaveOrLoadManager" } ] },
    { "id": "engageCam", "name": "EngageCam", "components": [ { "type": "VirtualCamera", "priority": 0 },
        { "type": "CameraNoise", "amplitudeGain": 3 } ] },)";
  std::string waves;
  for (int w = 0; w < 3; ++w) {
    std::string corridors;
    for (int c = 0; c < 2; ++c) {
      std::string refs;
      for (int k = 0; k < 2; ++k) {
        // The index runs on across corridors: corridor 1 with k = 0 gives 2, so ids go from P0 to
        // P3 in a wave.
        std::string id = "W" + std::to_string(w) + "P" + std::to_string(c * 2 + k);
        objects += R"({ "id": ")" + id + R"(", "name": ")" + id + R"(", "tag": "Potion" },)";
        refs += std::string(refs.empty() ? "" : ",") + R"({ "ref": ")" + id + R"(" })";
      }
      std::string cid = "c" + std::to_string(w) + std::to_string(c);
      objects += R"({ "id": ")" + cid + R"(", "components": [ { "type": "Corridor", "potions": [ )" + refs + " ] } ] },";
      corridors += std::string(corridors.empty() ? "" : ",") + R"({ "ref": ")" + cid + R"(" })";
    }
    // The camera test relies on wave 1 having no engage camera.
    std::string extra = w == 0 ? R"(, "thisWaveEngageCamera": { "ref": "engageCam" })" : "";
    objects += R"({ "id": "wave)" + std::to_string(w) + R"(", "name": "Wave )" + std::to_string(w) +
               R"(", "components": [ { "type": "WaveController", "corridors": [ )" + corridors + " ]" + extra + " } ] },";
    waves += std::string(waves.empty() ? "" : ",") + R"({ "ref": "wave)" + std::to_string(w) + R"(" })";
  }
  objects += R"({ "id": "gm", "name": "GameManager", "components": [ { "type": "GameManager",
      "thisLevelPotionCount": )" + std::to_string(potionCount) + R"(, "waves": [ )" + waves + " ] } ] }";
  return R"({ "format": 1, "name": "Waves", "objects": [ )" + objects + " ] }";
}

// FindObject has to return hidden objects too, since its result is used unchecked; wave must be 0
// to 2.
int ShownPotions(World& world, int wave) {
  int shown = 0;
  for (int k = 0; k < 4; ++k)
    if (world.FindObject("W" + std::to_string(wave) + "P" + std::to_string(k))->activeSelf()) ++shown;
  return shown;
}

}  // namespace

// The expected count is the budget divided by three, rounded down and capped at the wave's four
// potions: 2 gives 0, 5 gives 1, 9 gives 3.
TEST(WavePotions, EachWaveShowsAThirdOfTheLevelBudget) {
  struct Case { int budget, perWave; };
  // Four potions per wave: a budget of 15 asks for 5 and shows all four.
  const Case cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {5, 1}, {9, 3}, {15, 4}};
  for (const Case& c : cases) {
    auto gw = test::MakeGameWorld();
    ASSERT_TRUE(gw->LoadSceneText(Level(c.budget)).ok());
    EXPECT_EQ(ShownPotions(**gw, 0), 0) << "corridors hide their potions on creation";
    (*gw)->Tick(1.0f / 60);
    for (int w = 0; w < 3; ++w) EXPECT_EQ(ShownPotions(**gw, w), c.perWave) << "budget " << c.budget << " wave " << w;
  }
}

TEST(WavePotions, TheChoiceIsRandomPerWaveAndRepeatsWithTheSeed) {
  // Returns twelve digits, four per wave, with 1 for a shown potion. A budget of 3 shows one per
  // wave, as in 010000011000. It uses EXPECT because a fatal ASSERT cannot stand in a function
  // that returns a value.
  auto pattern = [](uint64_t seed) {
    auto gw = test::MakeGameWorld(RESCUE_SOURCE_ASSETS, seed);
    EXPECT_TRUE(gw->LoadSceneText(Level(3)).ok());
    (*gw)->Tick(1.0f / 60);
    std::string shown;
    for (int w = 0; w < 3; ++w)
      for (int k = 0; k < 4; ++k)
        shown += (*gw)->FindObject("W" + std::to_string(w) + "P" + std::to_string(k))->activeSelf() ? '1' : '0';
    return shown;
  };
  EXPECT_EQ(pattern(7), pattern(7));
  // Two seeds may agree by chance, as there are 4 x 4 x 4 = 64 patterns, so twelve seeds are tried
  // and one difference is enough.
  std::set<std::string> seen;
  for (uint64_t seed = 1; seed <= 12; ++seed) seen.insert(pattern(seed));
  EXPECT_GT(seen.size(), 1u);
}

TEST(WaveCamera, ShakeRaisesTheEngageCameraNoiseForItsDuration) {
  auto gw = test::MakeGameWorld();
  ASSERT_TRUE(gw->LoadSceneText(Level(0)).ok());
  // The scene gives this noise a gain of 3, so reading 0 here proves that loading changed it.
  auto* noise = (*gw)->FindObject("EngageCam")->Get<CameraNoise>();
  EXPECT_FLOAT_EQ(noise->amplitudeGain, 0) << "the wave silences its engage camera on creation";
  WaveController& wave = *GameManager::instance->waves[0];
  wave.ShakeCamera(0.5f, 10);
  EXPECT_FLOAT_EQ(noise->amplitudeGain, 10);
  // The looks fall at 0.45 s and 0.55 s, on either side of the shake's half second, with room for
  // the length of a frame.
  gw->Run(0.45f);
  EXPECT_FLOAT_EQ(noise->amplitudeGain, 10);
  gw->Run(0.1f);
  EXPECT_FLOAT_EQ(noise->amplitudeGain, 0);
  // A wave without an engage camera shakes nothing.
  GameManager::instance->waves[1]->ShakeCamera(0.5f, 10);
  EXPECT_FLOAT_EQ(noise->amplitudeGain, 0);
}

namespace {

// A hero, one wave with three caged prisoners (A, B, C in list order), two guards and a gate.
const char* kDungeon = R"({ "format": 1, "name": "Dungeon", "objects": [
  { "id": "save", "name": "Save", "components": [ { "type": "SaveOrLoadManager" } ] },
  { "id": "ground", "name": "Ground", "tag": "Ground", "position": [10, 0, 0],
    "components": [ { "type": "BoxCollider", "centre": [0, -0.1, 0], "size": [40, 0.2, 20] } ] },
  { "template": "templates/hero.json", "id": "hero", "position": [0, 0, 0], "rotation": [0, 90, 0] },
  { "template": "templates/ally.json", "id": "a", "name": "A", "position": [10, 0, 5] },
  { "template": "templates/ally.json", "id": "b", "name": "B", "position": [11, 0, 5] },
  { "template": "templates/ally.json", "id": "c", "name": "C", "position": [12, 0, 5] },
  { "template": "templates/enemy.json", "id": "g1", "name": "G1", "position": [8, 0, -2] },
  { "template": "templates/enemy.json", "id": "g2", "name": "G2", "position": [9, 0, 2] },
  { "id": "gate", "name": "Gate", "components": [ { "type": "Animator", "controller": "animators/gate.json" } ] },
  { "id": "cheer", "name": "Cheer", "components": [ { "type": "ParticleEffect", "playOnCreate": false, "looping": false } ] },
  { "id": "wave", "name": "Wave 0", "components": [ { "type": "WaveController",
      "thisWavePrisoners": [ { "ref": "a" }, { "ref": "b" }, { "ref": "c" } ],
      "thisWaveEnemies": [ { "ref": "g1" }, { "ref": "g2" } ], "gateAnim": { "ref": "gate" },
      "Shulululu": [ { "ref": "cheer" } ] } ] },
  { "id": "gm", "name": "GameManager", "components": [ { "type": "GameManager", "player": { "ref": "hero" },
      "waves": [ { "ref": "wave" } ] } ] } ] })";

// Googletest builds a new fixture object per test, so no test sees another's band or prisoners. gm
// and wave point into the loaded scene and can be set only after the load.
struct Dungeon : ::testing::Test {
  std::unique_ptr<test::GameWorld> gw = test::MakeGameWorld();
  WaveController* wave = nullptr;
  GameManager* gm = nullptr;
  void SetUp() override {
    Status s = gw->LoadSceneText(kDungeon);
    ASSERT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
    gm = GameManager::instance.get();
    wave = gm->waves[0].get();
    (*gw)->Tick(1.0f / 60);
  }
  // Names stand in joining order, with "-" for an empty reference, so one string checks
  // membership, order and duplicates.
  std::string Band() {
    std::string names;
    for (auto& a : gm->allies) names += a ? a->object().name() : "-";
    return names;
  }
  // Walks A, B, C in fixed order, so it tells who is free but not who came first: C freed before B
  // still reads "BC".
  std::string Freed() {
    std::string names;
    for (const char* n : {"A", "B", "C"})
      if (!(*gw)->FindObject(n)->Get<AlliesController>()->isPrisoner) names += n;
    return names;
  }
};

}  // namespace

TEST_F(Dungeon, TheHeroHasOneSlotPerPrisonerOfTheLevel) {
  EXPECT_EQ(gw->Probe("Hero/PlayerController.randomPositionForAllies.size"), 3);
}

// Counts the refreshes of the band counter.
class CountingBandCounter : public AlliesCount_Item {
 public:
  int refreshes = 0;
  void SetValues() override { ++refreshes; }
};

// C is freed at once, B at 0.5 s and A at 1 s; the looks at 0.45 s, 0.55 s and 1.05 s catch a
// release that comes early or late. The band starts as B, so C and then A are appended behind it.
TEST_F(Dungeon, PrisonersAreFreedLastFirstEveryHalfSecondAndJoinTheBandOnce) {
  SceneObject& pages = (*gw)->Create("Pages");
  QV::UI::UI_Manager& ui = pages.Add<QV::UI::UI_Manager>();
  CountingBandCounter& counter = pages.Add<CountingBandCounter>();
  // Registered before the release, so that the first prisoner to join is counted too.
  ui.allItems = {&counter};
  AlliesController& b = *(*gw)->FindObject("B")->Get<AlliesController>();
  gm->allies.push_back(Ref<AlliesController>(&b));  // already in the band: not added again
  wave->ReleasePrisoners();
  // Read before another frame runs, so the call itself must have set the trigger.
  EXPECT_EQ((*gw)->FindObject("Gate")->Get<Animator>()->IsTriggerSet("Open"), true);
  EXPECT_EQ(Freed(), "C");
  EXPECT_EQ(Band(), "BC");
  gw->Run(0.45f);
  EXPECT_EQ(Freed(), "C");
  gw->Run(0.1f);
  EXPECT_EQ(Freed(), "BC");
  EXPECT_EQ(Band(), "BC") << "a prisoner already in the band is not added twice";
  EXPECT_FALSE(b.prisonerReachPlayer) << "but it is still sent to the hero";
  gw->Run(0.5f);
  EXPECT_EQ(Freed(), "ABC");
  EXPECT_EQ(Band(), "BCA");
  EXPECT_EQ(counter.refreshes, 2) << "the counter changes only for the two who joined";
}

TEST_F(Dungeon, ReleasingAWaveWithoutPrisonersStillOpensTheGate) {
  wave->thisWavePrisoners.clear();
  wave->ReleasePrisoners();
  EXPECT_TRUE((*gw)->FindObject("Gate")->Get<Animator>()->IsTriggerSet("Open"));
  // A full second spans two of the half-second release steps, so a late joiner would show up in
  // the band.
  gw->Run(1);
  EXPECT_EQ(Band(), "");
}

TEST_F(Dungeon, ActiveDungeonEngagesEveryGuard) {
  auto* g1 = (*gw)->FindObject("G1")->Get<Enemy_Base>();
  auto* g2 = (*gw)->FindObject("G2")->Get<Enemy_Base>();
  // Without this wait the test could not tell guards engaged by ActiveDungeon from guards that
  // start by themselves.
  gw->Run(3);
  EXPECT_FALSE(g1->canMoveToEngagePoint || g2->canMoveToEngagePoint) << "guards wait for the fight";
  wave->ActiveDungeon();
  gw->Run(3);  // each charges within 2.5 s
  EXPECT_TRUE(g1->canMoveToEngagePoint);
  EXPECT_TRUE(g2->canMoveToEngagePoint);
}

// Each play of the cheer leaves one long-lived particle, so the particles count the plays.
TEST_F(Dungeon, TheCheerBurstPlaysTenTimesFromOnePointTwoSecondsOnAndNotAtAllWithoutEffects) {
  ParticleEffect& cheer = *(*gw)->FindObject("Cheer")->Get<ParticleEffect>();
  // With no steady rate and a burst of one, a play adds one particle. The lifetime of 100 s
  // outlasts the 12.25 s run below, so none dies and ten particles mean ten plays.
  cheer.duration = 0.001f;
  cheer.rate = 0;
  cheer.burst = 1;
  cheer.lifetime = 100;
  RoutineHandle burst = wave->StartRoutine(wave->PlayShulululu());
  gw->Run(1.15f);
  EXPECT_EQ(cheer.particleCount(), 0);
  gw->Run(0.1f);
  EXPECT_GE(cheer.particleCount(), 1) << "the first at 1.2 s (a zero wait may add the next a frame later)";
  gw->Run(11);
  EXPECT_EQ(cheer.particleCount(), 10);
  EXPECT_FALSE(wave->IsRoutineRunning(burst)) << "it ends after the tenth wait";

  // No frame runs between start and check, so with an empty list the routine must finish within
  // StartRoutine.
  wave->Shulululu.clear();
  EXPECT_FALSE(wave->IsRoutineRunning(wave->StartRoutine(wave->PlayShulululu())));
}
