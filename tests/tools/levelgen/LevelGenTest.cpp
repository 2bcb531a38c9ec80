/*
 * Checks the level generator against its own inputs and against the scenes committed beside it.
 * GenerateAll turns the level table and the themes into scene texts, which are compared with the
 * files, with each other and with the errors that bad rows must give. Further tests take the parts
 * alone: ParseThemes for colours, FirstScreen and Jaccard for how alike two openings are, and
 * ParseTable for the strength curve. Many of them read the real table, themes and scenes, so a
 * design edit can fail them without any code change.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "LevelGen.h"

namespace fs = std::filesystem;
using Json = levelgen::Json;

namespace {

// The folder that holds assets, so the tool's inputs and the scenes are both found from it.
const fs::path kSource = fs::path(RESCUE_SOURCE_ASSETS).parent_path();

// Binary mode keeps line endings as they are for the exact comparison with generated text. A file
// that cannot be opened reads as an empty string.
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
  // Pins the count first, since the loop below looks only at levels that were generated and would
  // pass over one the table had lost.
  ASSERT_EQ(levels.size(), 20u);
  for (const auto& level : levels) {
    fs::path file = kSource / "assets/scenes" / (level.name + ".json");
    ASSERT_TRUE(fs::exists(file)) << file << " is missing: run build/tools/levelgen (see tools/levelgen/levels.txt)";
    // Compares inside EXPECT_TRUE rather than EXPECT_EQ, so a mismatch prints this message and not
    // two whole scene files.
    EXPECT_TRUE(Read(file) == level.text) << file << " differs from what tools/levelgen/levels.txt makes: regenerate it";
  }
}

// A table a designer got wrong names the line and what is wrong with it.
TEST(LevelGen, BadRowsAreReportedWithTheirLine) {
  struct Case {
    std::string table, message;
  };
  const std::string ok = "1 meadow 70/4 320/6 1 2/2/1/2 1/1/0/2 0/0/1/2\n";
  // In a wave such as 2/11/1/2 the first number is guards, the second prisoners and the last
  // potions. Thus 11 breaks the cage limit of 10, and 1/0/1/2 as the last wave puts a guard on the
  // final stretch. In the potion case the row asks for 3 per wave, the later waves end in 3, and
  // only wave 1 still ends in 2.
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
      {ok + "2 meadow 70/4 320/6 1 2/2/1/2 1/1/0/2 0/0/1/2 road=up\n", "levels.txt:2: layout 'road=up': road is one of straight, left, right, snake"},
      {ok + "2 meadow 70/4 320/6 1 2/2/1/2 1/1/0/2 0/0/1/2 colour=red\n", "layout 'colour=red': no such choice"},
      {ok + "2 meadow 70/4.5x 320/6 1 2/2/1/2 1/1/0/2 0/0/1/2\n", "guard strength '70/4.5x'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    std::vector<levelgen::LevelFile> levels;
    std::string error;
    EXPECT_FALSE(levelgen::GenerateAll(c.table, Themes(), levels, error));
    // Looks for a fragment, so a case may leave out the file and line prefix when only the reason
    // matters.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  // The control: the good row passes alone, so the failures above come from the rows added to it.
  std::vector<levelgen::LevelFile> levels;
  std::string error;
  EXPECT_TRUE(levelgen::GenerateAll(ok, Themes(), levels, error)) << error;
}

// A theme missing a colour is refused by name, before any level is written.
TEST(LevelGen, IncompleteThemesAreRefused) {
  std::map<std::string, levelgen::Theme> themes;
  std::string error;
  // The theme has a ground colour but no roadSurface, and the error must name both the theme and
  // the absent key.
  EXPECT_FALSE(levelgen::ParseThemes(R"({ "grey": { "render": {}, "ground": "#808080" } })", "themes.json", themes, error));
  EXPECT_NE(error.find("theme 'grey': needs a colour \"roadSurface\""), std::string::npos) << error;
  EXPECT_FALSE(levelgen::ParseThemes("[1, 2]", "themes.json", themes, error));
  // A road that does not stand out from its land is refused, with the ratio the check found.
  Json flat = Json::parse(Themes()).begin().value();
  // Equal colours have equal luminance, so their ratio is exactly 1, shown as 1.00 in the message.
  flat["roadSurface"] = flat["ground"];
  EXPECT_FALSE(levelgen::ParseThemes(Json{{"flat", flat}}.dump(), "themes.json", themes, error));
  EXPECT_NE(error.find("theme 'flat': road and ground differ in brightness by 1.00"), std::string::npos) << error;
  // Seven hex digits instead of six, so the colour is refused for its form, not for its contrast.
  flat["roadSurface"] = "#b0ffee0";
  EXPECT_FALSE(levelgen::ParseThemes(Json{{"flat", flat}}.dump(), "themes.json", themes, error));
  EXPECT_NE(error.find("'#b0ffee0' is not #rrggbb"), std::string::npos) << error;
  // Black against white is the top of the WCAG contrast scale: (1 + 0.05) / (0 + 0.05) = 21. The
  // lower-case and upper-case forms are beside the point here, as neither 0 nor F depends on the
  // other.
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
  // Two runs over the same input must agree byte for byte; otherwise the committed files could not
  // be compared with a fresh run.
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].text, b[i].text);
  // Counts how often a template path occurs in the scene text, moving on one character after each
  // hit.
  auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  // Compares only the first level with the last, so levels between them may dip.
  EXPECT_LT(count(a.front().text, "templates/enemy.json"), count(a.back().text, "templates/enemy.json"));
  EXPECT_LT(count(a.front().text, "templates/ally.json"), count(a.back().text, "templates/ally.json"));
  // The path stops at the underscore, so traps of different kinds count together.
  EXPECT_LT(count(a.front().text, "templates/trap_"), count(a.back().text, "templates/trap_"));
  std::vector<levelgen::LevelFile> taught;
  // The same good row with the word tutorial added, which is what brings the tutorials template
  // into the scene.
  ASSERT_TRUE(levelgen::GenerateAll("1 meadow 70/4 320/6 1 2/2/1/2 1/1/0/2 0/0/1/2 tutorial\n", Themes(), taught, error));
  EXPECT_NE(taught[0].text.find("templates/tutorials.json"), std::string::npos);
  EXPECT_EQ(a.back().text.find("templates/tutorials.json"), std::string::npos);
}

// What the first screen counts: gameplay pieces only, placed through their parents, within 40 m of
// the hero, on a 3 m grid.
TEST(LevelGen, FirstScreenTakesTheGameplayPiecesNearTheStart) {
  Json scene = Json::parse(R"({ "objects": [
    { "template": "templates/hero.json", "id": "hero", "position": [2, 0, 0] },
    { "template": "templates/enemy.json", "id": "g1", "position": [12, 0, 1.4] },
    { "template": "templates/enemy.json", "id": "g2", "position": [12.5, 0, 1.6] },
    { "template": "templates/kit/tree.json", "id": "tree", "position": [5, 0, 6] },
    { "template": "templates/potion.json", "id": "far", "position": [43, 0, 0] },
    { "id": "w1", "position": [30, 0, 0], "children": [
      { "template": "templates/trap_blade.json", "id": "w1trap1", "position": [4, 0, -2] },
      { "template": "templates/dungeon.json", "id": "w1dungeon", "position": [20, 0, 0] } ] } ] })");
  // Offsets are taken from the hero at x = 2, divided by 3 and rounded. g1 is 10 m ahead and 1.4 m
  // aside, giving 3 0; g2 at 10.5 and 1.6 gives 4 1. The trap adds its parent's 30: 30 + 4 - 2 =
  // 32 gives 11, and -2 gives -1. The potion at 41 m and the dungeon at 48 m are out of range, and
  // the tree is not a gameplay piece.
  const std::set<std::string> expected = {"guard 3 0", "guard 4 1", "trap 11 -1"};
  EXPECT_EQ(levelgen::FirstScreen(scene), expected);
  // One shared piece out of three different ones gives 1/3; identical sets give 1.
  EXPECT_DOUBLE_EQ(levelgen::Jaccard({"a", "b"}, {"b", "c"}), 1.0 / 3);
  EXPECT_DOUBLE_EQ(levelgen::Jaccard({"a"}, {"a"}), 1.0);
}

// No two of the twenty levels open alike: their first screens share at most 60% of their pieces.
TEST(LevelGen, NoTwoLevelsShareTheirFirstScreen) {
  std::vector<std::pair<std::string, std::set<std::string>>> screens;
  for (int i = 1; i <= 20; ++i) {
    const std::string name = "Level " + std::to_string(i);
    screens.emplace_back(name, levelgen::FirstScreen(Json::parse(Read(kSource / "assets/scenes" / (name + ".json")))));
    EXPECT_GE(screens.back().second.size(), 5u) << name << ": a first screen with almost nothing on it";
  }
  // Starting b after a takes each pair once, 190 for twenty levels, and keeps a level from being
  // compared with itself, which would give 1.
  for (size_t a = 0; a < screens.size(); ++a)
    for (size_t b = a + 1; b < screens.size(); ++b)
      EXPECT_LE(levelgen::Jaccard(screens[a].second, screens[b].second), levelgen::kMaxFirstScreenLikeness)
          << screens[a].first << " and " << screens[b].first << " open alike";
}

// The table's curve rises in small steps: neither guards nor the boss get more than about 15% stronger
// (health or damage) from one level to the next.
TEST(LevelGen, StrengthRisesInSmallSteps) {
  std::vector<levelgen::LevelRow> rows;
  std::string error;
  ASSERT_TRUE(levelgen::ParseTable(Read(kSource / "tools/levelgen/levels.txt"), "levels.txt", rows, error)) << error;
  for (size_t i = 1; i < rows.size(); ++i) {
    SCOPED_TRACE("level " + std::to_string(rows[i].number));
    const levelgen::LevelRow &a = rows[i - 1], &b = rows[i];
    // Limits the rise only, so a level may also be weaker than the one before. After guard health
    // 70 the next level may have at most 80.5.
    EXPECT_LE(b.guardHealth, a.guardHealth * 1.15);
    EXPECT_LE(b.guardDamage, a.guardDamage * 1.15);
    EXPECT_LE(b.bossHealth, a.bossHealth * 1.15);
    EXPECT_LE(b.bossDamage, a.bossDamage * 1.15);
  }
}
