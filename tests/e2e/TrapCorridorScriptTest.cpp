#include <gtest/gtest.h>

#include "platform/fields/Json.h"
#include "support/ProbeValues.h"
#include "support/TempDir.h"

using namespace rescue;
using rescue::test::RunFixtureScript;

// The trap corridor played from a script, as a player starts it: the blade across the path spends
// itself on the hero's touch and hurts a band member instead of him, the small spikes in slot 0's
// lane knock that member out of the band, and the two potions on the path count.
TEST(TrapCorridorScript, TrapsAndPotionsFromTheMenusPlayButton) {
  TempDir data;  // a fresh save: the coins count from none
  auto r = RunFixtureScript("level/trap-corridor-walk.json", {"--data-dir", data.path().string(), "--scene",
                                                             std::string(RESCUE_TEST_FIXTURES) + "/level/traps.json"});
  ASSERT_EQ(r.process.status, 0) << r.process.err;
  EXPECT_EQ(r.Value("GameManager.allies"), Json::array({"Ally B", "Ally C"}));
  EXPECT_EQ(r.Value("Centre Blade/Obstacles.canDamage"), false);
  EXPECT_EQ(r.Value("Side Spikes/Obstacles.canDamage"), false);
  EXPECT_EQ(r.Value("Ally A/AlliesController.isAlive"), true);
  EXPECT_EQ(r.Value("Ally A/Transform.parent"), nullptr);
  EXPECT_EQ(r.Value("Hero/HealthScript.currentHealth"), 200.0);
  EXPECT_EQ(r.Value("GameManager.thisLevelPotionAchivedCount"), 2);
  EXPECT_EQ(r.Value("save:Data.txt?tag=COIN"), 2);
  EXPECT_EQ(r.Value("BandCounter/AlliesCount_Item.alliesCountTxt.text"), "2");
}
