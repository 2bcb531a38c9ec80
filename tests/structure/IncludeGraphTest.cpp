#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

// The shape of the source tree, read from its #include lines: which folder may lean on which.

namespace {

namespace fs = std::filesystem;

const fs::path kSrc = fs::path(RESCUE_SOURCE_ASSETS).parent_path() / "src";
const std::set<std::string> kGameFolders = {"game_flow", "level",     "characters", "progression", "ui",
                                            "audio",     "tutorials", "services",   "util"};

struct Include {
  std::string from;  // file, relative to src/
  std::string to;    // the included path as written
};

std::vector<Include> AllIncludes() {
  std::vector<Include> out;
  const std::regex line(R"re(^\s*#\s*include\s*"([^"]+)")re");
  for (const auto& entry : fs::recursive_directory_iterator(kSrc)) {
    const auto ext = entry.path().extension();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(entry.path());
    const std::string from = fs::relative(entry.path(), kSrc).generic_string();
    for (std::string text; std::getline(in, text);) {
      std::smatch m;
      if (std::regex_search(text, m, line)) out.push_back({from, m[1]});
    }
  }
  return out;
}

std::string Top(const std::string& path) { return path.substr(0, path.find('/')); }
// "platform/scene/World.h" -> "scene"
std::string EngineFolder(const std::string& path) {
  auto rest = path.substr(path.find('/') + 1);
  return rest.substr(0, rest.find('/'));
}

std::string Describe(const std::vector<Include>& found) {
  std::string s;
  for (const auto& i : found) s += "\n  " + i.from + " -> " + i.to;
  return s;
}

}  // namespace

TEST(IncludeGraph, TheScanSeesTheTree) {
  const auto includes = AllIncludes();
  bool sawWorld = false;
  for (const auto& i : includes) sawWorld |= i.to == "platform/scene/World.h";
  EXPECT_TRUE(sawWorld) << "no file of " << kSrc << " includes the world; the rules below would hold vacuously";
}

// The world, its objects and routines are the core every other engine folder builds on: they know
// no service, back end or loader (the services are installed from outside, see EngineServices).
TEST(IncludeGraph, TheEngineCoreIncludesNoServiceBackEndOrLoader) {
  const std::set<std::string> core = {"scene", "routines"};
  // Plain state the world owns besides the core: the value types, the field descriptions, the
  // application flags and the input state.
  const std::set<std::string> allowed = {"scene", "routines", "core", "fields", "app", "input"};
  std::vector<Include> bad;
  for (const auto& i : AllIncludes())
    if (Top(i.from) == "platform" && core.contains(EngineFolder(i.from)) && Top(i.to) == "platform" &&
        !allowed.contains(EngineFolder(i.to)))
      bad.push_back(i);
  EXPECT_TRUE(bad.empty()) << Describe(bad);
}

TEST(IncludeGraph, TheEngineNeverIncludesTheGameOrTheApp) {
  std::vector<Include> bad;
  for (const auto& i : AllIncludes())
    if (Top(i.from) == "platform" && (kGameFolders.contains(Top(i.to)) || Top(i.to) == "app")) bad.push_back(i);
  EXPECT_TRUE(bad.empty()) << Describe(bad);
}

// The real devices are chosen in src/app; the engine and the game run on whatever they are given.
TEST(IncludeGraph, OnlyTheAppAndTheBackEndsThemselvesIncludeABackEnd) {
  std::vector<Include> bad;
  for (const auto& i : AllIncludes()) {
    if (i.to.rfind("platform/backends/", 0) != 0) continue;
    if (Top(i.from) == "app" || i.from.rfind("platform/backends/", 0) == 0) continue;
    bad.push_back(i);
  }
  EXPECT_TRUE(bad.empty()) << Describe(bad);
}

// The game's folders lean one way: the kept state, sound, lessons and helpers at the bottom; the play
// model (characters, level, game_flow) on them; the pages on top. The model tells the screen what
// happened through game_flow/PlayScreen.h and never includes a page.
TEST(IncludeGraph, TheGameFoldersLeanOneWay) {
  const std::map<std::string, int> layer = {{"util", 0},       {"services", 0},   {"progression", 0},
                                            {"audio", 0},      {"tutorials", 0},  {"characters", 1},
                                            {"level", 1},      {"game_flow", 1},  {"ui", 2}};
  for (const auto& folder : kGameFolders) EXPECT_TRUE(layer.contains(folder)) << folder << " has no layer";
  std::vector<Include> bad;
  for (const auto& i : AllIncludes()) {
    const auto from = layer.find(Top(i.from)), to = layer.find(Top(i.to));
    if (from != layer.end() && to != layer.end() && to->second > from->second) bad.push_back(i);
  }
  EXPECT_TRUE(bad.empty()) << "a folder includes one above it:" << Describe(bad);
}

// Game folders that include each other are one knot rather than two jobs. Two pairs are left, both
// inside the play model: the manager and its waves drive the characters and the level's pieces, and
// those report back to it. No other pair may appear.
TEST(IncludeGraph, NoNewPairOfGameFoldersIncludesEachOther) {
  const std::set<std::pair<std::string, std::string>> stillTied = {{"characters", "game_flow"},
                                                                   {"game_flow", "level"}};
  std::map<std::pair<std::string, std::string>, std::string> edges;  // (from, to) -> one example
  for (const auto& i : AllIncludes()) {
    const std::string a = Top(i.from), b = Top(i.to);
    if (a != b && kGameFolders.contains(a) && kGameFolders.contains(b)) edges.emplace(std::pair{a, b}, i.from + " -> " + i.to);
  }
  for (const auto& [edge, example] : edges) {
    const auto& [a, b] = edge;
    if (a > b || !edges.contains({b, a})) continue;
    EXPECT_TRUE(stillTied.contains({a, b})) << a << " and " << b << " now include each other: " << example << " and "
                                            << edges.at({b, a});
  }
}
