#include <gtest/gtest.h>

#include "platform/fields/Json.h"
#include "support/ProbeValues.h"
#include "support/RunProcess.h"

using namespace rescue;
using rescue::test::Lines;
using rescue::test::RunGame;
using rescue::test::ValuesOf;

namespace {

const std::string kFixtures = RESCUE_TEST_FIXTURES;

}  // namespace

// The test level as a player meets it: the A key slows the game while held; the hero says "Attack"
// as he engages; a press while he charges shows no text, a press while he hits pops one at the
// finger for 2 s.
TEST(FightTapsScript, TheTestLevelCarriesTheSlowMotionKeyTheEmoteAndTheAttackTexts) {
  auto r = RunGame({"--headless", "--scene", kFixtures + "/game/level.json", "--script", kFixtures + "/game/fight-taps.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto lines = Lines(r.out);
  EXPECT_EQ(ValuesOf(lines, "AttackTextCanvas/Transform.childCount"), std::vector<Json>{20});
  EXPECT_EQ(ValuesOf(lines, "Clock.timeScale"), (std::vector<Json>{0.25, 1.0}));
  EXPECT_EQ(ValuesOf(lines, "EmoteText/TextLabel.text"), std::vector<Json>{"Attack"});
  EXPECT_EQ(ValuesOf(lines, "EmoteText/Object.activeInHierarchy"), std::vector<Json>{true});
  EXPECT_EQ(ValuesOf(lines, "AttackText/Object.activeSelf"), (std::vector<Json>{false, true, false}));
  auto at = ValuesOf(lines, "AttackText/UiRect.anchoredPosition");
  ASSERT_EQ(at.size(), 1u);
  EXPECT_NEAR(at[0][0].get<double>(), 600 - 414, 0.5);
  EXPECT_NEAR(at[0][1].get<double>(), 1000 - 800, 0.5);
}
