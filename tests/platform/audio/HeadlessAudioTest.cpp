#include <gtest/gtest.h>

#include "platform/fields/Json.h"
#include "support/RunProcess.h"

using namespace rescue;

TEST(HeadlessAudio, ScriptedRunsKeepSoundTimeWithoutADevice) {
  const std::string fixtures = RESCUE_TEST_FIXTURES "/audio";
  for (bool mute : {false, true}) {
    std::vector<std::string> args = {"--headless", "--assets", fixtures, "--scene", fixtures + "/scenes/sources.json",
                                     "--script", fixtures + "/scripts/play.json"};
    if (mute) args.push_back("--mute");
    auto r = test::RunGame(args);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    auto lines = test::Lines(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    EXPECT_EQ(Json::parse(lines[0])["value"], true);
    EXPECT_EQ(Json::parse(lines[1])["value"], false);  // 0.5 s at pitch 2 is over after 0.3 s
    EXPECT_EQ(Json::parse(lines[2])["value"], true);   // the loop goes on
    // The quiet source played its 0.5 s and stopped within the 1 s the script allowed.
    EXPECT_GE(Json::parse(lines[3])["t"].get<double>(), 0.3 + 0.5 - 0.02);
  }
}
