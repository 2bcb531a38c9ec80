#include <gtest/gtest.h>

#include <string>

#include "support/RunProcess.h"

using rescue::test::RunGame;

namespace {
const std::string kBad = std::string(RESCUE_TEST_FIXTURES) + "/bad-input";
}  // namespace

// Every input that once crashed or stalled the game (found by hand or by the fuzzers): each now
// ends the run with one clear message and exit status 2.
TEST(BadInput, InputsThatOnceCrashedTheGameEndItWithOneClearMessage) {
  struct Case {
    const char* scene;   // under bad-input/scenes
    const char* script;  // under bad-input/scripts
    const char* message;
  };
  const Case cases[] = {
      {"number-overflow.json", nullptr, "number-overflow.json: not valid JSON (a number too large at line 1, column 77)"},
      {"long-integer.json", nullptr, "long-integer.json: not valid JSON (a number too large at line 1"},
      {"name-not-string.json", nullptr, "\"name\" must be a string"},
      {"child-name-not-string.json", nullptr, "the template has no child 'Lid'"},
      {"type-not-string.json", nullptr, "the template's object has no SphereCollider component"},
      {"template-overflow.json", nullptr, "templates/overflow.json: not valid JSON (a number too large at line 1"},
      {"animator-overflow.json", nullptr, "animators/overflow.json: not valid JSON (a number too large at line 2"},
      {"far-ground.json", nullptr, "object 'Floor', field 'position': beyond the world's bound of +-100000 m"},
      {"far-destination.json", nullptr, "field 'NavAgent.destination': beyond the world's bound"},
      {"empty.json", "wait-overflow.json", "wait-overflow.json: not valid JSON (a number too large at line 1, column 24)"},
      {"empty.json", "long-integer.json", "long-integer.json: not valid JSON (a number too large at line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene + std::string(" ") + (c.script ? c.script : ""));
    std::string script = c.script ? kBad + "/scripts/" + c.script : kBad + "/scripts/wait.json";
    auto r = RunGame({"--headless", "--assets", kBad, "--scene", kBad + "/scenes/" + c.scene, "--script", script});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("terminate"), std::string::npos) << r.err;
  }
}
