#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace rescue {

// Everything the command line can say.
struct AppOptions {
  bool headless = false;
  std::string scene;         // a build-list name or a scene file
  std::string assets;        // the assets folder
  std::string script;
  std::string record;        // --record FILE: the run's input, written as a script
  std::optional<int> autoplayLevels;
  std::string autoplayStyle = "tapper";  // or "idle": never touches the screen during fights
  uint64_t seed = 1;
  float dt = 1.0f / 60.0f;
  std::string dataDir;
  int windowWidth = 0, windowHeight = 0;
  bool fullscreen = false;
  bool mute = false;
  std::string platform;      // "ios" or "other"
  std::string screenshot;
  float screenshotAt = 0;
  bool realtime = false;     // a screenshot run draws every frame at the display's pace
  bool showHelp = false;
  bool showVersion = false;
  bool verbose = false;      // the engine's debug lines and the sound and display details
};

struct ParsedOptions {
  AppOptions options;
  std::string error;  // empty when the arguments were good
};

ParsedOptions ParseCommandLine(int argc, const char* const* argv);
std::string UsageText();
// The usage line and one line per option: what it does, its default and an example.
std::string HelpText();

}  // namespace rescue
