#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/fields/Json.h"
#include "support/RunProcess.h"

using namespace rescue;
using rescue::test::Lines;
using rescue::test::RunGame;
namespace fs = std::filesystem;

namespace {

std::string FreshDataDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("rescue-levels-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  return dir.string();
}

}  // namespace

// A player who holds to run and taps through every fight starts at the loading scene, presses play,
// and goes from level 1 to level 20 through each win page's next level, winning every one.
TEST(TwentyLevels, TheTapperWinsThemAllFromTheLoadingScene) {
  std::string data = FreshDataDir("tapper");
  auto r = RunGame({"--headless", "--autoplay", "20", "--data-dir", data});
  fs::remove_all(data);
  EXPECT_EQ(r.status, 0) << r.err.substr(0, 2000);
  auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 20u) << r.out;
  int lastBand = 0;
  for (int i = 0; i < 20; ++i) {
    Json line = Json::parse(lines[i]);
    SCOPED_TRACE(lines[i]);
    EXPECT_EQ(line["scene"], "Level " + std::to_string(i + 1));
    EXPECT_EQ(line["outcome"], "won");
    EXPECT_GT(line["t"].get<double>(), 10);
    EXPECT_GE(line["multiplier"].get<int>(), 2) << "the band reaches the reward track with the hero";
    lastBand = line["band"].get<int>();
  }
  EXPECT_GE(lastBand, 10) << "the last level ends with a big band";
}

// A player who never taps in a fight loses each of the last five levels.
TEST(TwentyLevels, TheIdlePlayerLosesTheLastFive) {
  for (int level = 16; level <= 20; ++level) {
    SCOPED_TRACE(level);
    std::string data = FreshDataDir("idle" + std::to_string(level));
    auto r = RunGame({"--headless", "--autoplay", "1", "--autoplay-style", "idle", "--scene", "Level " + std::to_string(level),
                      "--data-dir", data});
    fs::remove_all(data);
    EXPECT_EQ(r.status, 1);
    auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_EQ(Json::parse(lines[0])["outcome"], "lost");
  }
}
