#include <gtest/gtest.h>

#include <filesystem>

#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "level/Corridor.h"
#include "game_flow/WaveController.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/scene/SceneObject.h"
#include "support/GameTestSupport.h"

using namespace rescue;

namespace {
const std::filesystem::path kLevel = std::filesystem::path(RESCUE_TEST_FIXTURES) / "game" / "level.json";
}

// The authored level: the hero stands until the level starts, then walks wave 0's entry points at
// his walking speed and stops at the dungeon.
TEST(FixtureLevel, TheHeroWalksToTheFirstDungeon) {
  auto gw = test::MakeGameWorld();
  Status s = gw->LoadSceneFile(kLevel);
  ASSERT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
  gw->Run(1);
  PlayerController& hero = *(*gw)->FindFirst<PlayerController>();
  EXPECT_FALSE(hero.canRun);
  EXPECT_NEAR(hero.transform().position().x, 0, 1e-4);
  int shown = 0;
  for (auto* wave : (*gw)->FindAll<WaveController>()) {
    int inWave = 0;
    for (auto& corridor : wave->corridors)
      for (auto& potion : corridor->potions) inWave += potion->activeSelf() ? 1 : 0;
    EXPECT_EQ(inWave, 2) << "a third of the level's six potions";
    shown += inWave;
  }
  EXPECT_EQ(shown, 6);
  EXPECT_EQ(hero.followPosParent->transform().parent(), &hero.transform());
  EXPECT_EQ(hero.randomPositionForAllies.size(), 3u) << "one follower slot per prisoner of the level";

  gw->Call("GameManager.StartLevel");
  EXPECT_EQ(gw->Probe("GameManager.currentWave"), "Wave 0");
  gw->Run(2);
  EXPECT_NEAR(hero.transform().position().x, 8, 0.2) << "4 m/s along the level";
  // Entry points at 6, 12 and 18: reached within 1 m, so about 4.25 s in.
  for (int i = 0; i < 600 && hero.currentWayPointIndex < 3; ++i) (*gw)->Tick(1.0f / 60);
  EXPECT_EQ(hero.currentWayPointIndex, 3);
  EXPECT_NEAR(hero.transform().position().x, 17, 0.1);
  gw->Run(1);
  EXPECT_NEAR(hero.transform().position().x, 17, 0.1) << "he waits at the dungeon";
  EXPECT_EQ(GameManager::instance->currentWaveIndex, 0);
}

// The hero's own camera is the one he hands over from, and every gate has its sound.
TEST(FixtureLevel, TheHeroHandsHisCameraToTheLastWaveAndGatesSound) {
  auto gw = test::MakeGameWorld();
  Status s = gw->LoadSceneFile(kLevel);
  ASSERT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
  gw->Run(0.1f);
  for (auto* wave : (*gw)->FindAll<WaveController>()) EXPECT_TRUE(wave->gateSFX) << wave->object().name();
  gw->Call("GameManager.StartLevel");
  GameManager& gm = *GameManager::instance;
  gm.currentWaveIndex = 2;
  gm.CheckLevelEnded();  // wave 2, then past it: the level ends on wave 2's camera
  gm.currentWaveIndex = 3;
  gm.CheckLevelEnded();
  ASSERT_TRUE(gm.isLevelEnded);
  EXPECT_EQ((*gw)->FindObject("HeroCam")->Get<VirtualCamera>()->priority(), 0);
  EXPECT_EQ(gm.currentWave->thisWaveCamera->priority(), 10);
}
