#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "characters/AlliesController.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "platform/scene/SceneObject.h"
#include "support/GameTestSupport.h"

namespace rescue {
namespace {

const std::filesystem::path kLevel = std::filesystem::path(RESCUE_TEST_FIXTURES) / "game" / "level.json";

// The test level: the hero walks to the first dungeon; its two prisoners are set free there, walk
// over the navigation mesh to him, take the first two follower slots and ride with him.
TEST(BandInLevel, FreedPrisonersReachTheHeroTakeTheFirstSlotsAndRideWithHim) {
  auto gw = test::MakeGameWorld();
  Status s = gw->LoadSceneFile(kLevel);
  ASSERT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
  gw->Run(0.5f);
  PlayerController& hero = *GameManager::instance->player;
  ASSERT_EQ(hero.randomPositionForAllies.size(), 3u) << "one slot per prisoner of the level";
  AlliesController& a = *(*gw)->FindObject("Prisoner 0A")->Get<AlliesController>();
  AlliesController& b = *(*gw)->FindObject("Prisoner 0B")->Get<AlliesController>();

  gw->Call("GameManager.StartLevel");
  for (int i = 0; i < 900 && hero.currentWayPointIndex < 3; ++i) (*gw)->Tick(1.0f / 60);
  ASSERT_EQ(hero.currentWayPointIndex, 3);
  hero.canRun = false;  // the dungeon fight would take over here
  const Vec3 heroAt = hero.transform().position();

  gw->Call("Wave 0/WaveController.ReleasePrisoners");
  EXPECT_EQ(gw->Probe("GameManager.allies.size"), 1);
  gw->Run(0.6f);
  EXPECT_EQ(gw->Probe("GameManager.allies.size"), 2);
  EXPECT_FALSE(a.isPrisoner);
  EXPECT_FALSE(b.isPrisoner);
  for (int i = 0; i < 600 && !(a.prisonerReachPlayer && b.prisonerReachPlayer); ++i) (*gw)->Tick(1.0f / 60);
  ASSERT_TRUE(a.prisonerReachPlayer && b.prisonerReachPlayer);
  for (AlliesController* m : {&a, &b}) {
    const Vec3 p = m->transform().position();
    EXPECT_LT(std::fabs(p.x - heroAt.x), 3.5f) << m->object().name();
    EXPECT_LT(std::fabs(p.z - heroAt.z), 3.5f) << m->object().name();
  }
  gw->Run(2.1f);
  EXPECT_TRUE(hero.canExit) << "the band is complete: the hero may leave";
  hero.canExit = false;

  hero.GetRandomPositions();
  gw->Run(3);
  EXPECT_EQ(a.standingPosition.get(), hero.randomPositionForAllies[1].get()) << "B was freed first";
  EXPECT_EQ(b.standingPosition.get(), hero.randomPositionForAllies[0].get());
  EXPECT_TRUE(hero.randomPositionForAllies[2]->IsFree);
  for (AlliesController* m : {&a, &b}) {
    EXPECT_EQ(m->transform().parent(), &hero.transform()) << m->object().name();
    EXPECT_FALSE(m->canRun);
  }

  const float bx = b.transform().position().x;
  hero.canRun = true;
  hero.currentWayPointIndex = 0;  // as the dungeon exit leaves it
  GameManager::instance->currentWaveIndex = 1;
  gw->Call("GameManager.StartWave");
  gw->Run(1);
  EXPECT_GT(hero.transform().position().x, heroAt.x + 3);
  EXPECT_NEAR(b.transform().position().x - bx, hero.transform().position().x - heroAt.x, 0.05f);
}

}  // namespace
}  // namespace rescue
