#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "LevelGen.h"

namespace fs = std::filesystem;
using Json = levelgen::Json;

namespace {

const fs::path kSource = fs::path(RESCUE_SOURCE_ASSETS).parent_path();

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Themes() { return Read(kSource / "tools/levelgen/themes.json"); }

}  // namespace

// The committed level scenes are exactly what the table makes: an edit to either side alone fails here.
TEST(LevelGen, CommittedLevelsMatchTheTable) {
  std::vector<levelgen::LevelFile> levels;
  std::string error;
  ASSERT_TRUE(levelgen::GenerateAll(Read(kSource / "tools/levelgen/levels.txt"), Themes(), levels, error)) << error;
  ASSERT_EQ(levels.size(), 20u);
  for (const auto& level : levels) {
    fs::path file = kSource / "assets/scenes" / (level.name + ".json");
    ASSERT_TRUE(fs::exists(file)) << file << " is missing: run build/tools/levelgen (see tools/levelgen/levels.txt)";
    EXPECT_TRUE(Read(file) == level.text) << file << " differs from what tools/levelgen/levels.txt makes: regenerate it";
  }
}

// A table a designer got wrong names the line and what is wrong with it.
TEST(LevelGen, BadRowsAreReportedWithTheirLine) {
  struct Case {
    std::string table, message;
  };
  const std::string ok = "1 meadow 70/4 320/6 1 2/2/1/2 1/1/0/2 0/0/1/2\n";
  const Case cases[] = {
      {"# only a comment\n", "no levels"},
      {"2 meadow 70/4 320/6 1 2/2/1/2 1/1/0/2 0/0/1/2\n", "levels.txt:1: level 2 is out of order"},
      {ok + "2 meadow 70 320/6 1 2/2/1/2 1/1/0/2 0/0/1/2\n", "levels.txt:2: guard strength '70'"},
      {ok + "2 meadow 70/4 320/6\n", "levels.txt:2: expected"},
      {ok + "2 meadow 70/4 320/6 1 2/2/1 0/0/1/2\n", "levels.txt:2: wave '2/2/1'"},
      {ok + "2 meadow 70/4 320/6 1 2/2/1/x 1/1/0/2 0/0/1/2\n", "wave '2/2/1/x'"},
      {ok + "2 meadow 70/4 320/6 3 2/2/1/2 1/1/0/3 0/0/1/3\n", "levels.txt:2: wave 1: its road holds 2 potions but every wave shows 3"},
      {ok + "2 meadow 70/4 320/6 1 2/11/1/2 1/1/0/2 0/0/1/2\n", "a cage holds at most 10"},
      {ok + "2 meadow 70/4 320/6 1 2/2/1/2 1/1/0/2 1/0/1/2\n", "the final stretch has no guards and no prisoners"},
      {ok + "2 meadow 0/4 320/6 1 2/2/1/2 1/1/0/2 0/0/1/2\n", "guard health and damage must be above 0"},
      {ok + "2 swamp 70/4 320/6 1 2/2/1/2 1/1/0/2 0/0/1/2\n", "levels.txt:2: no theme 'swamp'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    std::vector<levelgen::LevelFile> levels;
    std::string error;
    EXPECT_FALSE(levelgen::GenerateAll(c.table, Themes(), levels, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  std::vector<levelgen::LevelFile> levels;
  std::string error;
  EXPECT_TRUE(levelgen::GenerateAll(ok, Themes(), levels, error)) << error;
}

// A theme missing a colour is refused by name, before any level is written.
TEST(LevelGen, IncompleteThemesAreRefused) {
  std::map<std::string, levelgen::Theme> themes;
  std::string error;
  EXPECT_FALSE(levelgen::ParseThemes(R"({ "grey": { "render": {}, "ground": "#808080" } })", "themes.json", themes, error));
  EXPECT_NE(error.find("theme 'grey': needs a colour \"roadSurface\""), std::string::npos) << error;
  EXPECT_FALSE(levelgen::ParseThemes("[1, 2]", "themes.json", themes, error));
  // A road that does not stand out from its land is refused, with the ratio the check found.
  Json flat = Json::parse(Themes()).begin().value();
  flat["roadSurface"] = flat["ground"];
  EXPECT_FALSE(levelgen::ParseThemes(Json{{"flat", flat}}.dump(), "themes.json", themes, error));
  EXPECT_NE(error.find("theme 'flat': road and ground differ in brightness by 1.00"), std::string::npos) << error;
  flat["roadSurface"] = "#b0ffee0";
  EXPECT_FALSE(levelgen::ParseThemes(Json{{"flat", flat}}.dump(), "themes.json", themes, error));
  EXPECT_NE(error.find("'#b0ffee0' is not #rrggbb"), std::string::npos) << error;
  EXPECT_NEAR(levelgen::BrightnessRatio(levelgen::Luminance("#000000"), levelgen::Luminance("#FFFFFF")), 21.0, 1e-9);
  EXPECT_TRUE(levelgen::ParseThemes(Themes(), "themes.json", themes, error)) << error;
  EXPECT_GE(themes.size(), 4u);
}

// The same table makes the same files, and rising rows make longer levels with more in them.
TEST(LevelGen, LevelsGrowAlongTheTable) {
  std::vector<levelgen::LevelFile> a, b;
  std::string error;
  std::string table = Read(kSource / "tools/levelgen/levels.txt");
  ASSERT_TRUE(levelgen::GenerateAll(table, Themes(), a, error)) << error;
  ASSERT_TRUE(levelgen::GenerateAll(table, Themes(), b, error)) << error;
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].text, b[i].text);
  auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_LT(count(a.front().text, "templates/enemy.json"), count(a.back().text, "templates/enemy.json"));
  EXPECT_LT(count(a.front().text, "templates/ally.json"), count(a.back().text, "templates/ally.json"));
  EXPECT_LT(count(a.front().text, "templates/trap_"), count(a.back().text, "templates/trap_"));
  std::vector<levelgen::LevelFile> taught;
  ASSERT_TRUE(levelgen::GenerateAll("1 meadow 70/4 320/6 1 2/2/1/2 1/1/0/2 0/0/1/2 tutorial\n", Themes(), taught, error));
  EXPECT_NE(taught[0].text.find("templates/tutorials.json"), std::string::npos);
  EXPECT_EQ(a.back().text.find("templates/tutorials.json"), std::string::npos);
}
