#include <gtest/gtest.h>

#include <fstream>

#include "platform/fields/Json.h"
#include "support/ProbeValues.h"
#include "support/TempDir.h"

using namespace rescue;
using rescue::test::Lines;
using rescue::test::RunFixtureScript;
using rescue::test::RunGame;

namespace {
const std::string kFixtures = RESCUE_TEST_FIXTURES;

}  // namespace

// The game from its first scene, as a player goes: the loading scene brings level 1 on a first
// run, the menu's play opens the HUD, pause and back, the run lesson and a touch, the win page, next
// level through the loading scene to level 2.
TEST(PagesScript, LoadingMenuPlayWinNextLevel) {
  TempDir data;
  auto r = RunFixtureScript("ui/win-next.json", {"--data-dir", data.path().string()});
  ASSERT_EQ(r.process.status, 0) << r.process.err;
  EXPECT_EQ(r.Values("save:Data.txt?tag=CURRENT_LEVEL"), (std::vector<Json>{nullptr, 1, 2}));
  EXPECT_EQ(r.Values("HUDPage.levelNameText.text"), (std::vector<Json>{"Dungeon 1", "Dungeon 2"}));
  EXPECT_EQ(r.Values("Clock.timeScale"), (std::vector<Json>{0.0, 1.0, 1.0}))
      << "paused, then back; the first lesson ended by a touch";
  EXPECT_EQ(r.Values("UI_Manager.topPage"), (std::vector<Json>{"HUDPage", "HUDPage"}));
}

// Death opens the lose page; replay reloads the level itself, with nothing saved changed.
TEST(PagesScript, LoseThenReplay) {
  TempDir data;
  auto r = RunFixtureScript("ui/lose-replay.json", {"--data-dir", data.path().string()});
  ASSERT_EQ(r.process.status, 0) << r.process.err;
  EXPECT_EQ(r.Values("Hero/PlayerController.isAlive"), (std::vector<Json>{false, true}));
  EXPECT_EQ(r.Values("GameManager.GameIsOnStream"), (std::vector<Json>{false}));
  EXPECT_EQ(r.Values("save:Data.txt?tag=CURRENT_LEVEL"), (std::vector<Json>{1}));
  EXPECT_EQ(r.Values("UI_Manager.topPage"), (std::vector<Json>{"HUDPage"})) << "the replayed level plays";
}

// The autoplay plays as a player: the menu's play, the level, the win page's next level through the
// loading scene; past the last level the saved number wraps to the first.
TEST(PagesScript, AutoplayGoesFromLevelToLevelThroughThePages) {
  TempDir data;
  auto r = RunGame({"--headless", "--data-dir", data.path().string(), "--autoplay", "3"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 3u) << r.out;
  // The third level is level 3, or level 1 again when the game has only two.
  std::ifstream loading(std::string(RESCUE_SOURCE_ASSETS) + "/scenes/Loading.json");
  Json scene = Json::parse(loading);
  int levels = 0;
  for (const Json& o : scene["objects"])
    for (const Json& c : o.value("components", Json::array()))
      if (c.value("type", "") == "LevelLoaderManager") levels = c.value("levelsCount", 0);
  ASSERT_GE(levels, 2);
  const std::string scenes[] = {"Level 1", "Level 2", levels >= 3 ? "Level 3" : "Level 1"};
  for (size_t i = 0; i < 3; ++i) {
    Json j = Json::parse(lines[i]);
    EXPECT_EQ(j["outcome"], "won") << lines[i];
    EXPECT_EQ(j["scene"], scenes[i]) << lines[i];
    EXPECT_GT(j.value("multiplier", 0), 0) << lines[i];
  }
}
