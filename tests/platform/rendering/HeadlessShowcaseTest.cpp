/*
 * A child process plays a fixture scene, and its standard output, one JSON object per line,
 * becomes a map from probe name to value that the expectations read.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/fields/Json.h"
#include "support/RunProcess.h"

using namespace rescue;

// The presentation components through the game's own command line: a scene file names them, a
// script reads them back.
TEST(HeadlessShowcase, ScriptReadsAnimatorCameraVisibilityAndEffects) {
  const std::string dir = std::string(RESCUE_TEST_FIXTURES) + "/rendering/";
  auto r = test::RunGame({"--headless", "--assets", RESCUE_SOURCE_ASSETS, "--scene", dir + "showcase.json", "--script",
                          dir + "showcase-script.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::map<std::string, Json> values;
  for (const std::string& line : test::Lines(r.out)) {
    Json j = Json::parse(line);
    // A probe printed twice keeps its last value. One never printed is looked up below as a
    // default-constructed Json, so its expectation reports a mismatch.
    values[j["probe"].get<std::string>()] = j["value"];
  }
  EXPECT_EQ(values["Hero/Animator.currentState"], "Idle");
  EXPECT_EQ(values["CameraBrain.liveCamera"], "Hero Camera");
  EXPECT_EQ(values["Hero/MeshRenderer.isVisible"], true);
  EXPECT_EQ(values["Trap/MeshRenderer.isVisible"], false);
  EXPECT_EQ(values["Trap/LegacyAnimation.isPlaying"], true);
  EXPECT_EQ(values["Trap Camera/VirtualCamera.priority"], 0);
}
