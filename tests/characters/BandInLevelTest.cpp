/*
 * Plays the test level from its start to the second wave in a full game world and checks the
 * hand-over between fight, freed prisoners, exit and follower slots. Each stage waits on a
 * condition with a limit in game time, and the stages build on one another, so a failed wait that
 * later checks depend on ends the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "characters/AlliesController.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "game_flow/WaveController.h"
#include "platform/scene/SceneObject.h"
#include "support/GameTestSupport.h"

namespace rescue {
namespace {

const std::filesystem::path kLevel = std::filesystem::path(RESCUE_TEST_FIXTURES) / "game" / "level.json";

// The test level: the hero fights the first dungeon's guards; its two prisoners are set free one
// after the other, walk over the navigation mesh to him, and once he has walked out they take the
// first two follower slots and ride with him into the next wave.
TEST(BandInLevel, AfterTheFirstFightThePrisonersJoinTakeTheFirstSlotsAndRideWithHim) {
  auto gw = test::MakeGameWorld();
  Status s = gw->LoadSceneFile(kLevel);
  ASSERT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
  gw->Run(0.5f);
  GameManager& gm = *GameManager::instance;
  PlayerController& hero = *gm.player;
  ASSERT_EQ(hero.randomPositionForAllies.size(), 3u) << "one slot per prisoner of the level";
  AlliesController& a = *(*gw)->FindObject("Prisoner 0A")->Get<AlliesController>();
  AlliesController& b = *(*gw)->FindObject("Prisoner 0B")->Get<AlliesController>();
  // Tests the condition before each tick of 1/60 s, so one that already holds costs no time. A
  // limit of 15 seconds means at most 900 ticks, and the last call to done() counts a condition
  // met on the final tick.
  auto tickUntil = [&](auto done, float seconds) {
    for (int i = 0; i < seconds * 60 && !done(); ++i) (*gw)->Tick(1.0f / 60);
    return done();
  };

  gw->Call("GameManager.StartLevel");
  ASSERT_TRUE(tickUntil([&] { return !gm.enemyList.empty(); }, 15)) << "the dungeon is engaged at its entry";
  EXPECT_FALSE(hero.canRun);
  ASSERT_TRUE(tickUntil([&] { return gm.currentWave->isFinished; }, 40)) << "the hero wins the fight alone";
  EXPECT_TRUE(gm.enemyList.empty());
  EXPECT_EQ(gm.allies.size(), 1u) << "the first prisoner is freed at once";
  // Taken before the prisoners arrive, as the point their places are measured from.
  const Vec3 heroAt = hero.transform().position();
  gw->Run(0.6f);
  EXPECT_EQ(gm.allies.size(), 2u) << "the next one half a second later";
  EXPECT_FALSE(a.isPrisoner);
  EXPECT_FALSE(b.isPrisoner);
  ASSERT_TRUE(tickUntil([&] { return a.prisonerReachPlayer && b.prisonerReachPlayer; }, 10));
  for (AlliesController* m : {&a, &b}) {
    const Vec3 p = m->transform().position();
    // Meeting points lie from -2 to 1 off the hero on x and z, so 3.5 leaves 1.5 for a prisoner
    // that stops short.
    EXPECT_LT(std::fabs(p.x - heroAt.x), 3.5f) << m->object().name();
    EXPECT_LT(std::fabs(p.z - heroAt.z), 3.5f) << m->object().name();
  }
  EXPECT_FALSE(hero.canExit) << "he leaves two seconds after the band is complete";
  gw->Run(2.1f);
  // He may already have walked out and started the next wave by now, so either state is accepted.
  EXPECT_TRUE(hero.canExit || gm.currentWaveIndex == 1);

  ASSERT_TRUE(tickUntil([&] { return gm.currentWaveIndex == 1; }, 10)) << "out along the exit points";
  EXPECT_EQ(gm.currentWave.get(), gm.waves[1].get());
  EXPECT_TRUE(hero.canRun);
  EXPECT_TRUE(tickUntil([&] { return a.transform().parent() && b.transform().parent(); }, 8)) << "they catch up";
  // Slots go out in band order, which is the order of freeing: B takes slot 0 and A slot 1. The
  // third slot stays free, as two of the level's three prisoners have joined.
  EXPECT_EQ(a.standingPosition.get(), hero.randomPositionForAllies[1].get()) << "B was freed first";
  EXPECT_EQ(b.standingPosition.get(), hero.randomPositionForAllies[0].get());
  EXPECT_TRUE(hero.randomPositionForAllies[2]->IsFree);
  for (AlliesController* m : {&a, &b}) {
    // As children of the hero's transform they move with him, so their own running has to be off.
    EXPECT_EQ(m->transform().parent(), &hero.transform()) << m->object().name();
    EXPECT_FALSE(m->canRun);
  }
  // Both places are read at the same moment; over the next second the hero must gain more than 3
  // on x, and B the same distance to within 0.05.
  const float heroX = hero.transform().position().x;
  const float bx = b.transform().position().x;
  gw->Run(1);
  EXPECT_GT(hero.transform().position().x, heroX + 3);
  EXPECT_NEAR(b.transform().position().x - bx, hero.transform().position().x - heroX, 0.05f);
}

}  // namespace
}  // namespace rescue
