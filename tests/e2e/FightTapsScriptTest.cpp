#include <gtest/gtest.h>

#include "platform/fields/Json.h"
#include "support/ProbeValues.h"

using namespace rescue;
using rescue::test::RunFixtureScript;

namespace {

const std::string kFixtures = RESCUE_TEST_FIXTURES;

}  // namespace

// The test level as a player meets it: the A key slows the game while held; the hero says "Attack"
// as he engages; a press while he charges shows no text, a press while he hits pops one at the
// finger for 2 s.
TEST(FightTapsScript, TheTestLevelCarriesTheSlowMotionKeyTheEmoteAndTheAttackTexts) {
  auto r = RunFixtureScript("game/fight-taps.json", {"--scene", kFixtures + "/game/level.json"});
  ASSERT_EQ(r.process.status, 0) << r.process.err;
  EXPECT_EQ(r.Values("AttackTextCanvas/Transform.childCount"), std::vector<Json>{20});
  EXPECT_EQ(r.Values("Clock.timeScale"), (std::vector<Json>{0.25, 1.0}));
  EXPECT_EQ(r.Values("EmoteText/TextLabel.text"), std::vector<Json>{"Attack"});
  EXPECT_EQ(r.Values("EmoteText/Object.activeInHierarchy"), std::vector<Json>{true});
  EXPECT_EQ(r.Values("AttackText/Object.activeSelf"), (std::vector<Json>{false, true, false}));
  auto at = r.Values("AttackText/UiRect.anchoredPosition");
  ASSERT_EQ(at.size(), 1u);
  EXPECT_NEAR(at[0][0].get<double>(), 600 - 414, 0.5);
  EXPECT_NEAR(at[0][1].get<double>(), 1000 - 800, 0.5);
}
