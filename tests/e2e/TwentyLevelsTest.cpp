#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>

#include "platform/fields/Json.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

using namespace rescue;
using rescue::test::Lines;
using rescue::test::RunGame;
namespace fs = std::filesystem;

namespace {

// The outcome line of one level played by the idle player on his own.
Json PlayIdle(int level) {
  const TempDir data;
  auto r = RunGame({"--headless", "--autoplay", "1", "--autoplay-style", "idle", "--scene", "Level " + std::to_string(level),
                    "--data-dir", data.path().string()});
  auto lines = Lines(r.out);
  if (lines.size() != 1) return Json{{"outcome", "no line: " + r.err.substr(0, 500)}};
  return Json::parse(lines[0]);
}

}  // namespace

// The difficulty curve: a player who holds to run and taps through every fight goes from the loading
// scene through all twenty levels by each win page's next level and wins every one, quickly; one who
// never taps in a fight wins the first eight, loses the last five, and never ends with a bigger band.
TEST(TwentyLevels, TappingPaysMoreAndMoreAlongTheCurve) {
  // The idle player's levels, one after another, while the tapper plays his run beside them.
  auto idle = std::async(std::launch::async, [] {
    std::vector<Json> out;
    for (int level = 1; level <= 20; ++level) out.push_back(PlayIdle(level));
    return out;
  });
  const TempDir data;
  auto r = RunGame({"--headless", "--autoplay", "20", "--data-dir", data.path().string()});
  const std::vector<Json> idleLines = idle.get();

  EXPECT_EQ(r.status, 0) << r.err.substr(0, 2000);
  auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 20u) << r.out;
  int lastBand = 0;
  for (int i = 0; i < 20; ++i) {
    const int level = i + 1;
    Json tapper = Json::parse(lines[i]);
    const Json& lazy = idleLines[i];
    SCOPED_TRACE("tapper " + lines[i] + "\nidle " + lazy.dump());
    EXPECT_EQ(tapper["scene"], "Level " + std::to_string(level));
    EXPECT_EQ(tapper["outcome"], "won");
    EXPECT_GE(tapper["band"].get<int>(), 1) << "the tapper reaches the track with a band";
    EXPECT_GE(tapper["multiplier"].get<int>(), 2);
    EXPECT_LT(tapper["time"].get<double>(), level == 1 ? 50 : 120) << "too long for a level played in a short burst";
    if (level <= 8) {
      EXPECT_EQ(lazy["outcome"], "won") << "the first levels are for everyone";
    }
    if (level >= 16) {
      EXPECT_EQ(lazy["outcome"], "lost") << "the last five need tapping";
    }
    if (lazy.contains("band")) {
      EXPECT_LE(lazy["band"].get<int>(), tapper["band"].get<int>()) << "not tapping paid off";
    }
    lastBand = tapper["band"].get<int>();
  }
  EXPECT_GE(lastBand, 10) << "the last level ends with a big band";
}
