/*
 * Feeds the game broken or unreadable scenes, scripts and assets and checks that it refuses them
 * in an orderly way. Each test walks a table of cases, starts the game once per row without a
 * window, and expects exit status 2 and a given piece of text on standard error. A row pairs its
 * bad input with a good counterpart, so the message can be traced to one cause.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/TempDir.h"
#include "support/RunProcess.h"

using rescue::test::RunGame;

namespace {
const std::string kBad = std::string(RESCUE_TEST_FIXTURES) + "/bad-input";
}  // namespace

// Every input that once crashed or stalled the game (found by hand or by the fuzzers): each now
// ends the run with one clear message and exit status 2.
TEST(BadInput, InputsThatOnceCrashedTheGameEndItWithOneClearMessage) {
  // A null script means the harmless wait.json, so the scene, or an asset it uses, is what the
  // game must refuse.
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
      {"clip-is-a-folder.json", nullptr,
       "clip-is-a-folder.json: object 'Speaker', field 'AudioSource.clip': templates/: cannot read the file: it is a folder, not a file"},
      {"crowded-object.json", nullptr, "crowded-object.json: object 'Cameras': 65 components on one object; an object holds at most 64"},
      {"empty.json", "wait-overflow.json", "wait-overflow.json: not valid JSON (a number too large at line 1, column 24)"},
      {"empty.json", "long-integer.json", "long-integer.json: not valid JSON (a number too large at line 1"},
  };
  for (const Case& c : cases) {
    // The std::string in the middle makes the joining possible, as two plain C strings cannot be
    // added; the null script is replaced by an empty text first.
    SCOPED_TRACE(c.scene + std::string(" ") + (c.script ? c.script : ""));
    std::string script = c.script ? kBad + "/scripts/" + c.script : kBad + "/scripts/wait.json";
    // The assets folder is the fixture folder too, so that the broken templates and animators are
    // the ones loaded.
    auto r = RunGame({"--headless", "--assets", kBad, "--scene", kBad + "/scenes/" + c.scene, "--script", script});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // The common C++ runtime prints this word when an exception goes uncaught, which would mean
    // the error was never reported by the game itself.
    EXPECT_EQ(r.err.find("terminate"), std::string::npos) << r.err;
  }
}

// A scene or a script named on the command line that is no file to read (a device that never
// ends, a folder, a pipe that never gets a writer, a link to a device) ends the run at once.
TEST(BadInput, ASceneOrScriptThatIsNotAFileEndsTheRunWithOneClearMessage) {
  TempDir dir;
  const std::filesystem::path pipe = dir.path() / "pipe.json";
  // Opening a pipe for reading normally blocks until a writer comes, and none ever does here, so
  // the game has to look at the kind of file before it opens it.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::filesystem::path link = dir.path() / "zero.json";
  // The link has an ordinary .json name, yet reading through it would yield bytes without end. The
  // message must name the link but describe its target.
  std::filesystem::create_symlink("/dev/zero", link);
  const std::string scene = kBad + "/scenes/empty.json", script = kBad + "/scripts/wait.json";
  // These fields own their text, unlike the plain pointers of the table above, because several
  // rows are built from temporary strings.
  struct Case {
    std::string scene, script, message;
  };
  const Case cases[] = {
      {"/dev/zero", script, "/dev/zero: cannot read the file: it is a device, not a file"},
      {scene, "/dev/zero", "/dev/zero: cannot read the file: it is a device, not a file"},
      {kBad + "/scenes/", script, "scenes/: cannot read the file: it is a folder, not a file"},
      {scene, kBad + "/scripts", "scripts: cannot read the file: it is a folder, not a file"},
      {pipe.string(), script, "pipe.json: cannot read the file: it is a pipe, not a file"},
      {scene, link.string(), "zero.json: cannot read the file: it is a device, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene + " " + c.script);
    auto r = RunGame({"--headless", "--assets", kBad, "--scene", c.scene, "--script", c.script});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}
