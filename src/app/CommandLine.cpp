/*
 * Turns the program's arguments into a ParsedOptions and builds the help text. ParseCommandLine
 * walks the arguments once from left to right, writes each value straight into the options and
 * stops at the first problem, whose message it returns in the result's error. Rules that concern
 * two options wait until the walk is over, so the order on the command line doesn't matter to
 * them. The help table is not read by the parser: a new option needs a branch in the parser, a row
 * in the table and a place in the usage text.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "app/AppOptions.h"

namespace rescue {
namespace {

// strtof needs a terminated string, which a string_view doesn't promise, hence the copy. The whole
// text must be used up: "1.5" passes, "1.5s" stops at the s and fails. Words such as "nan" and
// "inf" count as numbers here, so each caller checks the range itself.
bool ParseFloat(std::string_view s, float& out) {
  char* end = nullptr;
  std::string copy(s);
  out = std::strtof(copy.c_str(), &end);
  return !copy.empty() && end && *end == '\0';
}

// from_chars accepts no leading space or plus sign and reports a number too large for T instead of
// wrapping it. The end check refuses "12x", but by then `out` already holds 12, so a caller must
// not use it after a false.
template <class T>
bool ParseInt(std::string_view s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

// The closing line break matters to HelpText, which adds another one to get a blank line before
// the options.
std::string UsageText() {
  return "usage: rescue-run [--headless] [--scene NAME|FILE] [--assets DIR] [--script FILE] [--record FILE]\n"
         "                  [--autoplay [LEVELS]] [--autoplay-style tapper|idle]\n"
         "                  [--seed N] [--dt SECONDS] [--data-dir DIR] [--window WxH] [--fullscreen] [--mute]\n"
         "                  [--platform ios|other] [--screenshot FILE [--at SECONDS] [--realtime]]\n"
         "                  [--verbose] [--version] [--help]\n";
}

namespace {

// The pointers must not be null: HelpText reads the first character of `byDefault` to see whether
// there is a default to show, and an empty string means there is none.
struct OptionHelp {
  const char* option;
  const char* what;
  const char* byDefault;
  const char* example;
};

// One line per option: what it does, what happens without it, and a way to use it.
constexpr OptionHelp kOptions[] = {
    {"--headless", "run without a window (needs --script or --autoplay)", "the window opens", "--headless --autoplay 3"},
    {"--scene NAME|FILE", "start on this scene of the build list, or on a scene file", "the first scene of the build list",
     "--scene \"Level 4\""},
    {"--assets DIR", "the assets folder", "the source tree's or the installed assets", "--assets ./assets"},
    {"--script FILE", "drive the run with a script of steps; probe lines go to standard output", "none",
     "--script tests/fixtures/app/sandbox.json"},
    {"--record FILE", "write the run's input as a script that plays it again", "not recorded", "--record /tmp/run.json"},
    {"--autoplay [LEVELS]", "play by itself for this many levels (at least 1)", "1 when given without a number",
     "--autoplay 5"},
    {"--autoplay-style S", "tapper taps through every fight, idle never touches the screen in one", "tapper",
     "--autoplay-style idle"},
    {"--seed N", "the random seed; the same seed and input give the same run", "1", "--seed 7"},
    {"--dt SECONDS", "the fixed frame time of headless and recorded runs (above 0, at most 1)", "1/60 s",
     "--dt 0.02"},
    {"--data-dir DIR", "where saves and settings are kept", "$RESCUE_RUN_DATA_DIR, else ~/.local/share/rescue-run",
     "--data-dir /tmp/rr"},
    {"--window WxH", "the window's size in pixels, each at least 100", "the last size, else 450x870", "--window 540x1040"},
    {"--fullscreen", "open the window full screen (F11 switches)", "windowed", "--fullscreen"},
    {"--mute", "play without sound", "sound on", "--mute"},
    {"--platform ios|other", "behave as on this platform (for tests)", "other", "--platform ios"},
    {"--screenshot FILE", "save the window as a PNG at --at seconds of game time, then quit", "none",
     "--screenshot /tmp/shot.png --at 8"},
    {"--at SECONDS", "the game time of --screenshot", "0", "--at 12.5"},
    {"--realtime", "draw every frame of a --screenshot run at the display's pace",
     "only the last half second is drawn, the frames before are simulated", "--realtime"},
    {"--verbose", "also print the engine's debug lines and the sound and display details", "off", "--verbose"},
    {"--version", "print the version and quit", "", "--version"},
    {"--help", "print this help and quit", "", "--help"},
};

}  // namespace

std::string HelpText() {
  std::string text = UsageText() + "\noptions:\n";
  for (const OptionHelp& o : kOptions) {
    std::string line = "  ";
    line += o.option;
    // Pads with spaces to column 24, or by one space when the option is longer. "  --mute" has 8
    // characters and grows to 24; one of 30 would grow to 31, so the option and its description
    // never touch.
    line.resize(std::max<size_t>(line.size() + 1, 24), ' ');
    line += o.what;
    line += " (";
    if (*o.byDefault) line += std::string("default: ") + o.byDefault + "; ";
    line += std::string("e.g. ") + o.example + ")";
    text += line + "\n";
  }
  return text;
}

// Starts at 1 because argv[0] is the program. An option given twice keeps its last value, and
// --help or --version doesn't end the walk, so a mistake after it is still an error. When an error
// comes back, the options hold whatever was read before it.
ParsedOptions ParseCommandLine(int argc, const char* const* argv) {
  ParsedOptions parsed;
  AppOptions& o = parsed.options;
  // Returns a copy of the result with the message in it, so a branch can report and leave in one
  // statement.
  auto fail = [&](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // The next argument is this option's value, unless it is another option: "--screenshot
    // --scene X" must not write a file named --scene.
    auto value = [&](std::string_view& out) {
      // Steps `i` on only when there is a value, so the loop doesn't meet that value again as an
      // option. Just a double dash marks another option: "-1" is taken as a value and left to the
      // option's own check.
      if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--")) return false;
      out = argv[++i];
      return true;
    };
    std::string_view v;
    if (a == "--headless") o.headless = true;
    else if (a == "--fullscreen") o.fullscreen = true;
    else if (a == "--mute") o.mute = true;
    else if (a == "--realtime") o.realtime = true;
    else if (a == "--help" || a == "-h") o.showHelp = true;
    else if (a == "--version") o.showVersion = true;
    else if (a == "--verbose") o.verbose = true;
    else if (a == "--scene") { if (!value(v)) return fail("--scene needs a name or a file"); o.scene = v; }
    else if (a == "--assets") { if (!value(v)) return fail("--assets needs a folder"); o.assets = v; }
    else if (a == "--script") { if (!value(v)) return fail("--script needs a file"); o.script = v; }
    else if (a == "--record") { if (!value(v)) return fail("--record needs a file"); o.record = v; }
    else if (a == "--data-dir") { if (!value(v)) return fail("--data-dir needs a folder"); o.dataDir = v; }
    else if (a == "--screenshot") { if (!value(v)) return fail("--screenshot needs a file"); o.screenshot = v; }
    else if (a == "--seed") {
      if (!value(v) || !ParseInt(v, o.seed)) return fail("--seed needs a whole number");
    } else if (a == "--dt") {
      // Written so that "nan" fails too: a NaN frame time would stall every wait.
      if (!value(v) || !ParseFloat(v, o.dt) || !(o.dt > 0 && o.dt <= 1)) return fail("--dt needs seconds between 0 and 1");
    } else if (a == "--at") {
      // strtof reads "nan" and "inf" as numbers, and a NaN is not below 0, so the finite check has
      // to stand beside the range check. Zero is allowed.
      if (!value(v) || !ParseFloat(v, o.screenshotAt) || !std::isfinite(o.screenshotAt) || o.screenshotAt < 0) return fail("--at needs seconds");
    } else if (a == "--platform") {
      if (!value(v) || (v != "ios" && v != "other")) return fail("--platform is ios or other");
      o.platform = v;
    } else if (a == "--window") {
      if (!value(v)) return fail("--window needs WxH");
      // Splits at the first x: "540x1040" gives 540 and 1040. In "540x10x40" the second part is
      // "10x40", which ParseInt refuses as it isn't a number to its end.
      auto x = v.find('x');
      if (x == std::string_view::npos || !ParseInt(v.substr(0, x), o.windowWidth) ||
          !ParseInt(v.substr(x + 1), o.windowHeight) || o.windowWidth < 100 || o.windowHeight < 100)
        return fail("--window needs WxH, each at least 100");
    } else if (a == "--autoplay") {
      // "--autoplay --mute" keeps this 1 and leaves --mute to the loop. "--autoplay -2" has a
      // single dash, so it is read as the count and refused below for being under 1.
      int levels = 1;
      // A following number, negative ones included, is the count; another option is not.
      if (i + 1 < argc && !std::string_view(argv[i + 1]).starts_with("--")) {
        std::string_view n = argv[++i];
        if (!ParseInt(n, levels)) return fail("--autoplay takes a number of levels, not '" + std::string(n) + "'");
        if (levels < 1) return fail("--autoplay takes a number of levels of at least 1 (got " + std::string(n) + ")");
      }
      o.autoplayLevels = levels;
    } else if (a == "--autoplay-style") {
      if (!value(v) || (v != "tapper" && v != "idle")) return fail("--autoplay-style is tapper or idle");
      o.autoplayStyle = v;
    } else {
      // There are no positional arguments, so a stray word such as a bare scene name ends here
      // too.
      return fail("unknown option '" + std::string(a) + "'");
    }
  }
  // Tested after the loop, since either of the two options may come first.
  if (!o.screenshot.empty() && o.headless) return fail("--screenshot needs the window (leave out --headless)");
  if (o.realtime && o.screenshot.empty()) return fail("--realtime goes with --screenshot FILE");
  return parsed;
}

}  // namespace rescue
