#include <gtest/gtest.h>

#include "platform/fields/Json.h"
#include "support/ProbeValues.h"
#include "support/RunProcess.h"

using namespace rescue;
using rescue::test::Lines;
using rescue::test::RunGame;
using rescue::test::ValuesOf;

// The first level played with a controller only, as a script drives it: the d-pad and A through
// the menu and the settings, B back, the trigger held to run, Start to pause and to resume.
TEST(GamepadScript, TheFirstLevelPlaysWithAControllerAlone) {
  auto r = RunGame({"--headless", "--scene", "Level 1", "--script", std::string(RESCUE_TEST_FIXTURES) + "/app/gamepad.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto lines = Lines(r.out);
  EXPECT_EQ(ValuesOf(lines, "MenuInput.focused"), (std::vector<Json>{"SettingsButton", "PlayButton"}));
  EXPECT_EQ(ValuesOf(lines, "UI_Manager.topPage"),
            (std::vector<Json>{"SettingPage", "MenuPage", "HUDPage", "PausePage", "HUDPage"}));
  EXPECT_EQ(ValuesOf(lines, "Hero/PlayerController.speed"), (std::vector<Json>{7.0, 4.0}));
  EXPECT_EQ(ValuesOf(lines, "Clock.timeScale"), (std::vector<Json>{0.0, 1.0}));
}
