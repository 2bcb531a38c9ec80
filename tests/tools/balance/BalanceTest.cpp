/*
 * Checks the balance tool from single outcome lines up to the finished report and chart. Lines
 * pass through ParseRun into runs, Summarise folds the runs by style and level, and Report and
 * Chart both read the resulting table. The expected numbers are medians worked out by hand from
 * the runs in the test, so changing one run means working them out again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Balance.h"

namespace {

// Uses EXPECT because a function that returns a value cannot use ASSERT; after a failed parse the
// test goes on with whatever the run holds.
balance::Run Parse(const std::string& file, const std::string& line) {
  balance::Run run;
  std::string error;
  EXPECT_TRUE(balance::ParseRun(file, line, run, error)) << error;
  return run;
}

bool Has(const balance::Image& img, uint32_t colour) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.At(x, y) == colour) return true;
  return false;
}

}  // namespace

// A run is read from its file name and the game's outcome line; anything else names the file.
TEST(Balance, RunsAreReadFromTheirFileAndLine) {
  balance::Run r = Parse("/tmp/x/idle-12-3.json",
                         R"({"autoplay":1,"band":4,"heroHealth":0.25,"multiplier":5,"outcome":"won","scene":"Level 12","time":71.5})");
  EXPECT_EQ(r.style, "idle");
  EXPECT_EQ(r.level, 12);
  EXPECT_EQ(r.seed, 3);
  EXPECT_EQ(r.band, 4);
  EXPECT_EQ(r.multiplier, 5);
  EXPECT_DOUBLE_EQ(r.heroHealth, 0.25);
  EXPECT_DOUBLE_EQ(r.time, 71.5);
  struct Case {
    std::string file, line, message;
  };
  // Covers a name without a seed, a level of 0, a wrong extension, an empty line, and JSON that
  // lacks an outcome.
  const Case bad[] = {
      {"idle-12.json", R"({"outcome":"won","time":1})", "idle-12.json: not a run file"},
      {"idle-0-1.json", R"({"outcome":"won","time":1})", "not a run file"},
      {"tapper-3-1.txt", R"({"outcome":"won","time":1})", "not a run file"},
      {"tapper-3-1.json", "", "tapper-3-1.json: the game printed no outcome line"},
      {"tapper-3-1.json", R"({"autoplay":1})", "no outcome line"},
  };
  for (const Case& c : bad) {
    balance::Run run;
    std::string error;
    EXPECT_FALSE(balance::ParseRun(c.file, c.line, run, error)) << c.file;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// Seeds fold into medians; a lost run brings nobody to the track; the report and the chart say so.
TEST(Balance, ReportAndChartShowMediansAndLosses) {
  std::vector<balance::Run> runs = {
      Parse("tapper-1-1.json", R"({"band":3,"heroHealth":0.8,"multiplier":4,"outcome":"won","time":40})"),
      Parse("tapper-1-2.json", R"({"band":5,"heroHealth":0.6,"multiplier":6,"outcome":"won","time":50})"),
      Parse("tapper-1-3.json", R"({"band":4,"heroHealth":0.7,"multiplier":5,"outcome":"won","time":44})"),
      Parse("idle-1-1.json", R"({"band":2,"heroHealth":0.5,"multiplier":3,"outcome":"won","time":52})"),
      Parse("idle-1-2.json", R"({"band":2,"heroHealth":0,"outcome":"lost","time":20})"),
      Parse("idle-1-3.json", R"({"band":1,"heroHealth":0,"outcome":"lost","time":22})"),
  };
  const balance::Table table = balance::Summarise(runs);
  // The middle values of the three wins: bands 3, 4, 5 give 4, times 40, 44, 50 give 44, and
  // health 0.6, 0.7, 0.8 gives 0.7.
  const balance::Summary& t = table.at("tapper").at(1);
  EXPECT_EQ(t.runs, 3);
  EXPECT_EQ(t.wins, 3);
  EXPECT_DOUBLE_EQ(t.band, 4);
  EXPECT_DOUBLE_EQ(t.time, 44);
  EXPECT_DOUBLE_EQ(t.heroHealth, 0.7);
  const balance::Summary& i = table.at("idle").at(1);
  EXPECT_EQ(i.wins, 1);
  // The lost runs carry bands 2 and 1 but count as 0, so the median is taken over 0, 0, 2.
  EXPECT_DOUBLE_EQ(i.band, 0) << "two of three lost: the median idle player brings nobody";

  const std::string md = balance::Report(table, 3);
  EXPECT_NE(md.find("3 seeds"), std::string::npos);
  // The idle half of the row takes medians over losses too: times 20, 22, 52 give 22 s and health
  // 0, 0, 0.5 gives 0%.
  EXPECT_NE(md.find("| 1 | 44 s | 4 | x5 | 70% | won | 22 s | 0 | – | 0% | won 1 of 3 |"), std::string::npos) << md;
  EXPECT_NE(md.find("(balance.png)"), std::string::npos);

  const balance::Image chart = balance::Chart(table);
  EXPECT_TRUE(Has(chart, balance::kTapperColour));
  EXPECT_TRUE(Has(chart, balance::kIdleColour));
  // The lost cross stands over the idle point only: without the losses, just the legend's is left.
  balance::Table won = table;
  // With wins equal to the 3 runs, this copy of the table has no loss left to draw.
  won["idle"][1].wins = 3;
  const balance::Image clean = balance::Chart(won);
  int crossed = 0, legend = 0;
  // Starting at row 80 leaves out the legend; the clean chart's count of 0 proves it, so pixels
  // found in the other chart belong to the loss.
  for (int y = 80; y < chart.height; ++y)
    for (int x = 0; x < chart.width; ++x) {
      crossed += chart.At(x, y) == balance::kLostColour;
      legend += clean.At(x, y) == balance::kLostColour;
    }
  EXPECT_GT(crossed, 0);
  EXPECT_EQ(legend, 0);
}
