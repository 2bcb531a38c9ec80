/*
 * Starts the built game as a child process and checks what a caller can see: exit status, standard
 * output and standard error. The CommandLine tests cover options, help text and refusals, while
 * the Scripts tests run step files and read the probe results, printed as one JSON object per
 * line. Status 0 means the run went through, 1 that a script step failed while running, and 2 that
 * the arguments or input files were refused. Scripts and saves made here live in one shared
 * scratch folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/fields/Json.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

using namespace rescue;
using rescue::test::Lines;
using rescue::test::RunGame;

namespace {
const std::string kFixtures = RESCUE_TEST_FIXTURES;

// This run's scratch folder, which goes when the tests end.
const std::filesystem::path& Scratch() {
  // Made at the first call and kept until the program exits, so the files written by WriteTemp
  // outlast the test that asked for them.
  static const TempDir scratch;
  return scratch.path();
}

std::string WriteTemp(const std::string& name, const std::string& body) {
  std::string file = (Scratch() / name).string();
  // The unnamed stream closes at the end of this statement, so the text is on disk before the game
  // is started. Using a name twice overwrites the earlier file.
  std::ofstream(file) << body;
  return file;
}
}  // namespace

TEST(CommandLine, HelpVersionAndBadArguments) {
  auto help = RunGame({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: rescue-run"), std::string::npos);
  // Every option of the usage line has its own line that says what it does and shows it in use.
  const std::string usage = help.out.substr(0, help.out.find("\n\n"));
  std::vector<std::string> optionLines;
  for (const std::string& line : Lines(help.out))
    if (line.rfind("  --", 0) == 0) optionLines.push_back(line);
  // Takes each name from its bracket up to the first space or closing bracket. For "[--seed N]"
  // with the bracket at 10, the space is at 17 and 17 - 10 - 1 gives the 6 characters of "--seed".
  for (size_t at = usage.find("[--"); at != std::string::npos; at = usage.find("[--", at + 1)) {
    std::string option = usage.substr(at + 1, usage.find_first_of(" ]", at + 1) - at - 1);
    int found = 0;
    // The space after the name keeps "--autoplay" from also matching the line of
    // "--autoplay-style", which would raise the count to 2.
    for (const std::string& line : optionLines)
      if (line.rfind("  " + option + " ", 0) == 0) {
        ++found;
        EXPECT_NE(line.find("e.g. " + option), std::string::npos) << line;
      }
    EXPECT_EQ(found, 1) << option;
  }
  for (const std::string& line : optionLines) {
    // Option lines are indented by two spaces, so a name found at index 2 is the line's own option
    // and not a mention in its text. These two take no value and need no default.
    if (line.find("--version") == 2 || line.find("--help") == 2) continue;
    EXPECT_NE(line.find("default: "), std::string::npos) << line;
  }

  auto version = RunGame({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("rescue-run ", 0), 0u);
  struct Bad {
    std::vector<std::string> args;
    std::string message;
  };
  // Where the message is just the option's name, the test asks that the culprit be named and
  // leaves the wording free.
  const Bad bads[] = {{{"--bogus"}, "unknown option '--bogus'"}, {{"--seed", "x"}, "--seed"}, {{"--dt", "0"}, "--dt"},
                      {{"--dt", "nan"}, "--dt"}, {{"--at", "nan"}, "--at"}, {{"--window", "10x"}, "--window"},
                      {{"--platform", "mars"}, "--platform"}, {{"--scene"}, "--scene"},
                      {{"--autoplay-style", "lazy"}, "--autoplay-style"}, {{"--autoplay-style"}, "--autoplay-style"},
                      {{"--realtime"}, "--realtime goes with --screenshot"},
                      // A count below one is still a count, and says what it must be.
                      {{"--autoplay", "0"}, "at least 1"}, {{"--autoplay", "-1"}, "at least 1"},
                      {{"--autoplay", "many"}, "number of levels"},
                      // An option is no option's value: no file named --scene.
                      {{"--screenshot", "--scene", "Sandbox"}, "--screenshot"}, {{"--data-dir", "--headless"}, "--data-dir"}};
  for (const Bad& bad : bads) {
    auto r = RunGame(bad.args);
    EXPECT_EQ(r.status, 2) << bad.args[0];
    EXPECT_NE(r.err.find(bad.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << bad.args[0];
  }
}

TEST(CommandLine, WithoutADisplayTheGameSaysSoInOneLineAndEnds) {
  // Whatever this shell has, the game sees no display at all, nor a desktop session.
  std::map<std::string, std::string> saved;
  // The child inherits this process's environment. The runtime folder has to go as well, because a
  // Wayland client can find its default socket there without WAYLAND_DISPLAY.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"}) {
    // Copied into a string before the variable is removed, since the pointer from getenv need not
    // stay valid after that.
    if (const char* v = std::getenv(name)) saved[name] = v;
    unsetenv(name);
  }
  auto r = RunGame({"--scene", "Sandbox"});
  // Put back straight after the run for the sake of later tests; a variable that was not set
  // before is not in the map and stays unset.
  for (auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
  EXPECT_NE(r.status, 0);
  // No word on sound devices or session folders: only what is missing and what to do instead.
  EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

TEST(CommandLine, DebugLinesOnlyWithVerbose) {
  // The game manager's debug switch is on in this scene: every animation it plays is a debug line.
  std::string script = WriteTemp("walk.json", R"({ "steps": [ { "call": "CharacterAnimation.PlayWalkAnim" } ] })");
  std::vector<std::string> args = {"--headless", "--scene", kFixtures + "/app/debug-lines.json", "--script", script};
  auto quiet = RunGame(args);
  // The flag is the sole difference between the two runs, so it alone accounts for the extra debug
  // lines.
  args.push_back("--verbose");
  auto verbose = RunGame(args);
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(verbose.status, 0) << verbose.err;
  EXPECT_EQ(quiet.err.find("Anim Play"), std::string::npos) << quiet.err;
  EXPECT_NE(verbose.err.find("Anim Play ==> Walker Walk"), std::string::npos) << verbose.err;
  // Errors are shown either way.
  EXPECT_NE(quiet.err.find("no Animator"), std::string::npos) << quiet.err;
}

TEST(CommandLine, BadScriptsAndScenesExitWithTwoAndOneMessage) {
  std::string badJson = WriteTemp("bad.json", "{ \"steps\": [ ");
  // The first step is valid and the second is not, which shows that the message counts steps from
  // 1.
  std::string badStep = WriteTemp("step.json", "{ \"steps\": [ { \"wait\": 1 }, { \"jump\": 3 } ] }");
  std::string badScene = WriteTemp("scene.json", "{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Nope\" } ] } ] }");
  std::string good = kFixtures + "/app/sandbox.json";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The 1e300 row is valid JSON and fits a double, so the refusal has to come from the step's own
  // range check. The last two rows differ in kind: one scene is given as a path, the other as a
  // name looked up in the build list.
  const Case cases[] = {
      {{"--headless", "--script", badJson}, "not valid JSON"},
      {{"--headless", "--script", badStep}, "script step 2: unknown step"},
      {{"--headless", "--script", WriteTemp("far.json", "{ \"steps\": [ { \"pointer_down\": [1e300, 5] } ] }")},
       "pointer_down takes"},
      {{"--headless", "--script", "/nonexistent/script.json"}, "cannot read the file"},
      {{"--headless", "--scene", badScene, "--script", good}, "unknown component type 'Nope'"},
      {{"--headless", "--scene", "../../etc/passwd", "--script", good}, "cannot read the file"},
      {{"--headless", "--scene", "NoSuchScene", "--script", good}, "not in scenes/build.json"},
  };
  for (const Case& c : cases) {
    auto r = RunGame(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Nothing may reach standard output, where a caller expects probe lines.
    EXPECT_TRUE(r.out.empty());
  }
}

TEST(Scripts, SandboxRunShowsLoopRoutinesAndProbes) {
  auto r = RunGame({"--headless", "--scene", "Sandbox", "--script", kFixtures + "/app/sandbox.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto lines = Lines(r.out);
  // An assertion that stops the test, because the checks below index the six lines directly.
  ASSERT_EQ(lines.size(), 6u) << r.out;
  std::vector<Json> probes;
  for (auto& l : lines) probes.push_back(Json::parse(l));
  EXPECT_EQ(probes[0]["probe"], "Mover/Transform.position");
  EXPECT_EQ(probes[0]["value"], Json::array({0.0, 0.0, 0.0}));
  EXPECT_EQ(probes[0]["frame"], 0);
  // One second at 2 m/s after the first frame, which starts the clock.
  EXPECT_NEAR(probes[1]["value"][0].get<double>(), 2.0, 1e-3);
  // 60 frames make 1 s, so the run without a window steps 1/60 s per frame.
  EXPECT_EQ(probes[1]["frame"], 60);
  EXPECT_NEAR(probes[1]["t"].get<double>(), 1.0, 1e-6);
  // The routine starts at the first frame (t = dt), so its first pulse comes just after 0.5 s.
  EXPECT_EQ(probes[2]["value"], 1);
  EXPECT_EQ(probes[3]["value"], false);
  EXPECT_EQ(probes[4]["value"], 0);
  EXPECT_EQ(probes[5]["value"], 1.0);
}

TEST(Scripts, UntilTimeoutExitsWithOneAndProbeErrorsAreReported) {
  // The probe of a missing object prints an error line and the script goes on. The second step
  // then cannot succeed: 100 pulses are asked for within 0.5 s, about the time the first one
  // takes.
  std::string script = WriteTemp("until.json",
                                 "{ \"steps\": [ { \"probe\": \"Nobody/SandboxMover.pulses\" },"
                                 " { \"until\": \"Mover/SandboxMover.pulses\", \"equals\": 100, \"timeout\": 0.5 } ] }");
  auto r = RunGame({"--headless", "--scene", "Sandbox", "--script", script});
  EXPECT_EQ(r.status, 1);
  auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(Json::parse(lines[0])["error"].get<std::string>().find("no object named 'Nobody'"), std::string::npos);
  EXPECT_NE(r.err.find("timed out"), std::string::npos);
}

TEST(Scripts, SameSeedAndScriptPrintTheSameLines) {
  std::vector<std::string> args = {"--headless", "--scene", "Sandbox", "--seed", "9", "--script",
                                   kFixtures + "/app/sandbox.json"};
  auto a = RunGame(args);
  auto b = RunGame(args);
  // Checked so that two runs failing alike, with the same empty output, do not count as a match.
  ASSERT_EQ(a.status, 0);
  EXPECT_EQ(a.out, b.out);
}

TEST(Scripts, ClickPressesButtonsAsAFingerWould) {
  auto r = RunGame({"--headless", "--scene", "Sandbox", "--script", kFixtures + "/app/click.json"});
  // The last step clicks an object that is not a button.
  EXPECT_EQ(r.status, 1);
  auto lines = Lines(r.out);
  // The failing click comes last, so the three probes before it have already been printed.
  ASSERT_EQ(lines.size(), 3u) << r.out << r.err;
  EXPECT_EQ(Json::parse(lines[0])["value"], 2);
  EXPECT_EQ(Json::parse(lines[1])["value"], "Clicks: 2");
  // Pressed on the button, released elsewhere: no click.
  EXPECT_EQ(Json::parse(lines[2])["value"], 2);
  EXPECT_NE(r.err.find("Mover"), std::string::npos);
}

TEST(Scripts, SavesAreWrittenAndReadAcrossRuns) {
  // Not made yet: the first run makes it, for its owner only.
  std::string dir = (Scratch() / "saves").string();
  auto first = RunGame({"--headless", "--scene", "Sandbox", "--data-dir", dir, "--script", kFixtures + "/app/save.json"});
  ASSERT_EQ(first.status, 0) << first.err;
  auto lines = Lines(first.out);
  ASSERT_EQ(lines.size(), 4u);
  // Null shows that the save began empty, so the 5 read below was stored by this script.
  EXPECT_TRUE(Json::parse(lines[0])["value"].is_null());
  EXPECT_EQ(Json::parse(lines[1])["value"], 5);
  EXPECT_EQ(Json::parse(lines[2])["value"], "hero");
  EXPECT_EQ(Json::parse(lines[3])["value"], true);
  auto second = RunGame({"--headless", "--scene", "Sandbox", "--data-dir", dir, "--script", kFixtures + "/app/save-again.json"});
  ASSERT_EQ(second.status, 0) << second.err;
  // A new process has no memory of the first, so the 5 can only come from the data folder.
  EXPECT_EQ(Json::parse(Lines(second.out).at(0))["value"], 5);
  // The mask drops the special bits, such as set-group-ID, and leaves the nine access bits, which
  // must be 0700.
  EXPECT_EQ(std::filesystem::status(dir).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);
  // The scratch folder lasts as long as the program, so a repeat of this test in the same process
  // would otherwise find the old save where it expects null.
  std::filesystem::remove_all(dir);
}
