#include <gtest/gtest.h>

#include "platform/fields/Json.h"
#include "support/RunProcess.h"

using namespace rescue;
using rescue::test::Lines;
using rescue::test::RunGame;

namespace {
const std::string kFixtures = RESCUE_TEST_FIXTURES;
const std::vector<std::string> kArgs = {"--headless", "--scene", kFixtures + "/game/level.json", "--script",
                                        kFixtures + "/game/first-dungeon.json"};

Json ValueOf(const std::vector<std::string>& lines, const std::string& probe, int occurrence = 0) {
  for (const auto& l : lines) {
    Json j = Json::parse(l);
    if (j["probe"] == probe && occurrence-- == 0) return j.contains("value") ? j["value"] : Json(j["error"]);
  }
  return "missing";
}
}  // namespace

// The fixture level played as a player would: start, hold to run, release, reach the first dungeon
// and win its fight; its prisoners are freed, run to the hero and, once he has walked out, take the
// first slots and ride with him.
TEST(FirstDungeonScript, HeroReachesTheFirstDungeonAndTheBandFollows) {
  auto r = RunGame(kArgs);
  ASSERT_EQ(r.status, 0) << r.err;
  auto lines = Lines(r.out);
  EXPECT_EQ(ValueOf(lines, "FollowPositionParent/Transform.childCount"), 3) << "one slot per prisoner";
  EXPECT_EQ(ValueOf(lines, "GameManager.currentWaveIndex"), 0);
  EXPECT_EQ(ValueOf(lines, "Hero/PlayerController.speed", 1), 4.0) << "walking after the start";
  EXPECT_EQ(ValueOf(lines, "Hero/PlayerController.speed", 2), 7.0) << "running while the screen is held";
  EXPECT_EQ(ValueOf(lines, "Hero/Animator.setParameters"), Json::array({"Run"}));
  Json at = ValueOf(lines, "Hero/Transform.position");
  ASSERT_TRUE(at.is_array());
  EXPECT_NEAR(at[0].get<double>(), 17.0, 0.5) << "at the wave's last entry point";
  EXPECT_EQ(ValueOf(lines, "Wave 0/WaveController.isFinished"), true) << "the empty dungeon ended the wave";
  EXPECT_EQ(ValueOf(lines, "GameManager.allies"), Json::array({"Prisoner 0B", "Prisoner 0A"}));
  EXPECT_EQ(ValueOf(lines, "Hero/PlayerController.randomPositionForAllies[0].IsFree"), false);
  EXPECT_EQ(ValueOf(lines, "Hero/PlayerController.randomPositionForAllies[1].IsFree"), false);
  EXPECT_EQ(ValueOf(lines, "Hero/PlayerController.randomPositionForAllies[2].IsFree"), true);
}

TEST(FirstDungeonScript, TheSameRunTwiceIsTheSameRun) {
  auto a = RunGame(kArgs);
  auto b = RunGame(kArgs);
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
}
