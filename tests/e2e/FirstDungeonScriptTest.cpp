#include <gtest/gtest.h>

#include "platform/fields/Json.h"
#include "support/ProbeValues.h"

using namespace rescue;
using rescue::test::RunFixtureScript;

namespace {
const std::vector<std::string> kLevel = {"--scene", std::string(RESCUE_TEST_FIXTURES) + "/game/level.json"};
}  // namespace

// The fixture level played as a player would: start, hold to run, release, reach the first dungeon
// and win its fight; its prisoners are freed, run to the hero and, once he has walked out, take the
// first slots and ride with him.
TEST(FirstDungeonScript, HeroReachesTheFirstDungeonAndTheBandFollows) {
  auto r = RunFixtureScript("game/first-dungeon.json", kLevel);
  ASSERT_EQ(r.process.status, 0) << r.process.err;
  EXPECT_EQ(r.Value("FollowPositionParent/Transform.childCount"), 3) << "one slot per prisoner";
  EXPECT_EQ(r.Value("GameManager.currentWaveIndex"), 0);
  EXPECT_EQ(r.Value("Hero/PlayerController.speed", 1), 4.0) << "walking after the start";
  EXPECT_EQ(r.Value("Hero/PlayerController.speed", 2), 7.0) << "running while the screen is held";
  EXPECT_EQ(r.Value("Hero/Animator.setParameters"), Json::array({"Run"}));
  Json at = r.Value("Hero/Transform.position");
  ASSERT_TRUE(at.is_array());
  EXPECT_NEAR(at[0].get<double>(), 17.0, 0.5) << "at the wave's last entry point";
  EXPECT_EQ(r.Value("Wave 0/WaveController.isFinished"), true) << "the empty dungeon ended the wave";
  EXPECT_EQ(r.Value("GameManager.allies"), Json::array({"Prisoner 0B", "Prisoner 0A"}));
  EXPECT_EQ(r.Value("Hero/PlayerController.randomPositionForAllies[0].IsFree"), false);
  EXPECT_EQ(r.Value("Hero/PlayerController.randomPositionForAllies[1].IsFree"), false);
  EXPECT_EQ(r.Value("Hero/PlayerController.randomPositionForAllies[2].IsFree"), true);
}

TEST(FirstDungeonScript, TheSameRunTwiceIsTheSameRun) {
  auto a = RunFixtureScript("game/first-dungeon.json", kLevel);
  auto b = RunFixtureScript("game/first-dungeon.json", kLevel);
  ASSERT_EQ(a.process.status, 0) << a.process.err;
  EXPECT_EQ(a.process.out, b.process.out);
}
