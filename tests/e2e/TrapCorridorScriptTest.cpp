#include <gtest/gtest.h>

#include "platform/fields/Json.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

using namespace rescue;
using rescue::test::Lines;
using rescue::test::RunGame;

namespace {

Json ValueOf(const std::vector<std::string>& lines, const std::string& probe) {
  for (const auto& l : lines) {
    Json j = Json::parse(l);
    if (j["probe"] == probe) return j.contains("value") ? j["value"] : Json(j["error"]);
  }
  return "missing";
}

}  // namespace

// The trap corridor played from a script, as a player starts it: the blade across the path spends
// itself on the hero's touch and hurts a band member instead of him, the small spikes in slot 0's
// lane knock that member out of the band, and the two potions on the path count.
TEST(TrapCorridorScript, TrapsAndPotionsFromTheMenusPlayButton) {
  const std::string fixtures = RESCUE_TEST_FIXTURES;
  TempDir data;  // a fresh save: the coins count from none
  auto r = RunGame({"--headless", "--data-dir", data.path().string(), "--scene", fixtures + "/level/traps.json", "--script",
                    fixtures + "/level/trap-corridor-walk.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto lines = Lines(r.out);
  EXPECT_EQ(ValueOf(lines, "GameManager.allies"), Json::array({"Ally B", "Ally C"}));
  EXPECT_EQ(ValueOf(lines, "Centre Blade/Obstacles.canDamage"), false);
  EXPECT_EQ(ValueOf(lines, "Side Spikes/Obstacles.canDamage"), false);
  EXPECT_EQ(ValueOf(lines, "Ally A/AlliesController.isAlive"), true);
  EXPECT_EQ(ValueOf(lines, "Ally A/Transform.parent"), nullptr);
  EXPECT_EQ(ValueOf(lines, "Hero/HealthScript.currentHealth"), 200.0);
  EXPECT_EQ(ValueOf(lines, "GameManager.thisLevelPotionAchivedCount"), 2);
  EXPECT_EQ(ValueOf(lines, "save:Data.txt?tag=COIN"), 2);
  EXPECT_EQ(ValueOf(lines, "BandCounter/AlliesCount_Item.alliesCountTxt.text"), "2");
}
