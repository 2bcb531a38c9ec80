#include <gtest/gtest.h>

#include "platform/fields/Json.h"
#include "support/ProbeValues.h"

using namespace rescue;
using rescue::test::RunFixtureScript;

// The first level played with a controller only, as a script drives it: the d-pad and A through
// the menu and the settings, B back, the trigger held to run, Start to pause and to resume.
TEST(GamepadScript, TheFirstLevelPlaysWithAControllerAlone) {
  auto r = RunFixtureScript("app/gamepad.json", {"--scene", "Level 1"});
  ASSERT_EQ(r.process.status, 0) << r.process.err;
  EXPECT_EQ(r.Values("MenuInput.focused"), (std::vector<Json>{"SettingsButton", "PlayButton"}));
  EXPECT_EQ(r.Values("UI_Manager.topPage"),
            (std::vector<Json>{"SettingPage", "MenuPage", "HUDPage", "PausePage", "HUDPage"}));
  EXPECT_EQ(r.Values("Hero/PlayerController.speed"), (std::vector<Json>{7.0, 4.0}));
  EXPECT_EQ(r.Values("Clock.timeScale"), (std::vector<Json>{0.0, 1.0}));
}
