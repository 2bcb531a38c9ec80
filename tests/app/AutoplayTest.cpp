#include <gtest/gtest.h>

#include <fstream>

#include "platform/fields/Json.h"
#include "support/TempDir.h"
#include "support/RunProcess.h"

using namespace rescue;
using rescue::test::Lines;
using rescue::test::RunGame;

namespace {
const std::string kFixtures = RESCUE_TEST_FIXTURES;

Json OnlyLine(const test::ProcessResult& r) {
  auto lines = Lines(r.out);
  EXPECT_EQ(lines.size(), 1u) << r.out << r.err;
  return lines.empty() ? Json() : Json::parse(lines[0]);
}
}  // namespace

TEST(Autoplay, PlaysALevelToItsEnd) {
  auto r = RunGame({"--headless", "--autoplay", "--scene", kFixtures + "/game/final-stretch.json"});
  EXPECT_EQ(r.status, 0) << r.err;
  Json line = OnlyLine(r);
  EXPECT_EQ(line["outcome"], "won");
  EXPECT_EQ(line["scene"], "Final Stretch");
  // Three allies wait at the finish: they take x1 to x3 and the hero stands on x4.
  EXPECT_EQ(line["multiplier"], 4);
  EXPECT_EQ(line["band"], 3);
  EXPECT_GT(line["t"].get<double>(), 6) << "won only once the hero stands on his point";
}

// The test level through every dungeon: every prisoner in the band when the level ends.
TEST(Autoplay, PlaysTheTestLevelThroughEveryDungeon) {
  auto r = RunGame({"--headless", "--autoplay", "1", "--scene", kFixtures + "/game/level.json"});
  EXPECT_EQ(r.status, 0) << r.err;
  Json line = OnlyLine(r);
  EXPECT_EQ(line["outcome"], "won");
  EXPECT_EQ(line["wave"], 3);
  EXPECT_EQ(line["band"], 3);
  // The whole band on the reward track: x1 to x3 for the allies, x4 for the hero.
  EXPECT_EQ(line["multiplier"], 4);
}

// A guard far stronger than the hero: his death is a loss, never a win.
TEST(Autoplay, AHeroWhoFallsLosesTheLevel) {
  auto r = RunGame({"--headless", "--autoplay", "1", "--scene", kFixtures + "/game/overwhelmed.json"});
  EXPECT_EQ(r.status, 1);
  Json line = OnlyLine(r);
  EXPECT_EQ(line["outcome"], "lost");
  EXPECT_EQ(line["wave"], 0);
}

// A guard and a hero who cannot hurt each other: the fight never ends.
TEST(Autoplay, SaysWhenTheHeroStopsGettingAnywhereOrThereIsNoLevel) {
  auto stalled = RunGame({"--headless", "--autoplay", "1", "--scene", kFixtures + "/game/stalemate.json"});
  EXPECT_EQ(stalled.status, 1);
  Json line = OnlyLine(stalled);
  EXPECT_EQ(line["outcome"], "stalled");
  EXPECT_EQ(line["wave"], 0);
  auto none = RunGame({"--headless", "--autoplay", "--scene", "Sandbox"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(OnlyLine(none)["outcome"], "no level in this scene");
  auto both = RunGame({"--headless", "--autoplay", "--script", kFixtures + "/app/sandbox.json"});
  EXPECT_EQ(both.status, 2);
  EXPECT_NE(both.err.find("do not go together"), std::string::npos);
}

// The hero alone against the boss stands and hits for well over the stall time; a fight that still
// hurts the guards is getting somewhere, so it is played out and won.
TEST(Autoplay, ALongFightThatStillHurtsTheGuardsIsNotAStall) {
  auto r = RunGame({"--headless", "--autoplay", "1", "--scene", kFixtures + "/game/boss-wave.json"});
  EXPECT_EQ(r.status, 0) << r.err;
  Json line = OnlyLine(r);
  EXPECT_EQ(line["outcome"], "won");
  EXPECT_GT(line["time"].get<double>(), 40) << "the solo boss fight is the long part of this level";
}

// A player who never taps in a fight wins the easy test level too, but the band's blows come at
// their own pace: the fights, and so the level, take longer than the tapper's.
TEST(Autoplay, TheIdleStyleNeverSpeedsUpTheFights) {
  auto tapper = RunGame({"--headless", "--autoplay", "1", "--scene", kFixtures + "/game/level.json"});
  auto idle = RunGame({"--headless", "--autoplay", "1", "--autoplay-style", "idle", "--scene", kFixtures + "/game/level.json"});
  Json fast = OnlyLine(tapper), slow = OnlyLine(idle);
  EXPECT_EQ(fast["outcome"], "won");
  EXPECT_EQ(slow["outcome"], "won");
  EXPECT_GT(slow["t"].get<double>(), fast["t"].get<double>() + 2);
}

// A level opened directly on a fresh save plays on to the next one (no "Level 0"); a loading scene
// that cannot load the saved level ends the run with a failing status at once.
TEST(Autoplay, ALevelOpenedOnAFreshSavePlaysOnAndOneThatCannotLoadEndsTheRun) {
  TempDir fresh;
  auto r = RunGame({"--headless", "--autoplay", "2", "--scene", "Level 1", "--data-dir", fresh.path().string()});
  EXPECT_EQ(r.status, 0) << r.err;
  auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 2u) << r.out << r.err;
  EXPECT_EQ(Json::parse(lines[0])["outcome"], "won");
  EXPECT_EQ(Json::parse(lines[1])["scene"], "Level 2");
  EXPECT_EQ(Json::parse(lines[1])["outcome"], "won");

  TempDir broken;
  const std::string data = broken.path().string() + "/data", script = broken.path().string() + "/save.json";
  std::ofstream(script) << R"({ "steps": [ { "set_save": { "Data.txt?tag=CURRENT_LEVEL": 0 } } ] })";
  ASSERT_EQ(RunGame({"--headless", "--scene", "Sandbox", "--script", script, "--data-dir", data}).status, 0);
  auto stuck = RunGame({"--headless", "--autoplay", "1", "--data-dir", data});
  EXPECT_EQ(stuck.status, 1);
  EXPECT_EQ(OnlyLine(stuck)["outcome"], "the next level did not load");
  EXPECT_NE(stuck.err.find("Cannot load Level 0"), std::string::npos) << stuck.err;
  EXPECT_LT(OnlyLine(stuck)["t"].get<double>(), 1.0) << "it stops at once, not after a wait";
}
