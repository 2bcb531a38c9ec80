/*
 * Builds a three-wave level as scene text and checks two things a wave does: showing its share of
 * the potions and shaking its engage camera. Level writes the JSON, a new game world loads it, and
 * the tests reach potions and camera through the names written there. The potion choice shows up
 * only after a tick, so the potion tests tick once between loading and looking. The camera test
 * gets its waves from GameManager::instance, which it can use once the scene has loaded.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game_flow/GameManager.h"
#include "level/WaveController.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/scene/SceneObject.h"
#include "support/GameTestSupport.h"

using namespace rescue;

namespace {

// Three waves, each with two corridors of two potions (wave w's potions are named "W<w>P<k>"), and an
// engage camera with noise on wave 0.
std::string Level(int potionCount) {
  // Entries in this string end in a comma except the game manager's, which is appended last, so
  // the finished array stays valid JSON.
  std::string objects = R"({ "id": "save", "name": "Save", "components": [ { "type": "SaveOrLoadManager" } ] },
    { "id": "engageCam", "name": "EngageCam", "components": [ { "type": "VirtualCamera", "priority": 0 },
        { "type": "CameraNoise", "amplitudeGain": 3 } ] },)";
  std::string waves;
  for (int w = 0; w < 3; ++w) {
    std::string corridors;
    for (int c = 0; c < 2; ++c) {
      std::string refs;
      for (int k = 0; k < 2; ++k) {
        // c * 2 + k numbers a wave's potions 0 to 3 across both corridors: corridor 1, potion 0 of
        // wave 0 becomes "W0P2".
        std::string id = "W" + std::to_string(w) + "P" + std::to_string(c * 2 + k);
        objects += R"({ "id": ")" + id + R"(", "name": ")" + id + R"(", "tag": "Potion" },)";
        refs += std::string(refs.empty() ? "" : ",") + R"({ "ref": ")" + id + R"(" })";
      }
      std::string cid = "c" + std::to_string(w) + std::to_string(c);
      objects += R"({ "id": ")" + cid + R"(", "components": [ { "type": "Corridor", "potions": [ )" + refs + " ] } ] },";
      corridors += std::string(corridors.empty() ? "" : ",") + R"({ "ref": ")" + cid + R"(" })";
    }
    // Waves 1 and 2 get no camera, which gives the camera test a wave that has nothing to shake.
    std::string extra = w == 0 ? R"(, "thisWaveEngageCamera": { "ref": "engageCam" })" : "";
    objects += R"({ "id": "wave)" + std::to_string(w) + R"(", "name": "Wave )" + std::to_string(w) +
               R"(", "components": [ { "type": "WaveController", "corridors": [ )" + corridors + " ]" + extra + " } ] },";
    waves += std::string(waves.empty() ? "" : ",") + R"({ "ref": "wave)" + std::to_string(w) + R"(" })";
  }
  objects += R"({ "id": "gm", "name": "GameManager", "components": [ { "type": "GameManager",
      "thisLevelPotionCount": )" + std::to_string(potionCount) + R"(, "waves": [ )" + waves + " ] } ] }";
  return R"({ "format": 1, "name": "Waves", "objects": [ )" + objects + " ] }";
}

// The lookup is dereferenced unchecked, so wave must be 0 to 2, and the 4 must match the two by
// two potions Level writes.
int ShownPotions(World& world, int wave) {
  int shown = 0;
  for (int k = 0; k < 4; ++k)
    if (world.FindObject("W" + std::to_string(wave) + "P" + std::to_string(k))->activeSelf()) ++shown;
  return shown;
}

}  // namespace

TEST(WavePotions, EachWaveShowsAThirdOfTheLevelBudget) {
  // perWave is the budget divided by three with the remainder dropped: 2 gives 0 and 5 gives 1.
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
  auto pattern = [](uint64_t seed) {
    auto gw = test::MakeGameWorld(RESCUE_SOURCE_ASSETS, seed);
    // EXPECT rather than ASSERT, since ASSERT needs a function returning void and this lambda
    // returns a string.
    EXPECT_TRUE(gw->LoadSceneText(Level(3)).ok());
    (*gw)->Tick(1.0f / 60);
    std::string shown;
    for (int w = 0; w < 3; ++w)
      for (int k = 0; k < 4; ++k)
        shown += (*gw)->FindObject("W" + std::to_string(w) + "P" + std::to_string(k))->activeSelf() ? '1' : '0';
    return shown;
  };
  EXPECT_EQ(pattern(7), pattern(7));
  std::set<std::string> seen;
  for (uint64_t seed = 1; seed <= 12; ++seed) seen.insert(pattern(seed));
  // One potion of four per wave allows 64 patterns; two different ones among twelve seeds are
  // enough.
  EXPECT_GT(seen.size(), 1u);
}

TEST(WaveCamera, ShakeRaisesTheEngageCameraNoiseForItsDuration) {
  auto gw = test::MakeGameWorld();
  ASSERT_TRUE(gw->LoadSceneText(Level(0)).ok());
  auto* noise = (*gw)->FindObject("EngageCam")->Get<CameraNoise>();
  // The scene text sets a gain of 3, so 0 here must come from creation.
  EXPECT_FLOAT_EQ(noise->amplitudeGain, 0) << "the wave silences its engage camera on creation";
  WaveController& wave = *GameManager::instance->waves[0];
  wave.ShakeCamera(0.5f, 10);
  EXPECT_FLOAT_EQ(noise->amplitudeGain, 10);
  gw->Run(0.45f);
  EXPECT_FLOAT_EQ(noise->amplitudeGain, 10);
  // 0.45 s plus 0.1 s passes the 0.5 s duration, and the noise returns to 0, not to the scene's 3.
  gw->Run(0.1f);
  EXPECT_FLOAT_EQ(noise->amplitudeGain, 0);
  // A wave without an engage camera shakes nothing.
  GameManager::instance->waves[1]->ShakeCamera(0.5f, 10);
  EXPECT_FLOAT_EQ(noise->amplitudeGain, 0);
}
