#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "support/RunProcess.h"
#include "support/TempDir.h"

using rescue::test::RunProgram;
namespace fs = std::filesystem;

namespace {

const fs::path kSource = fs::path(RESCUE_SOURCE_ASSETS).parent_path();

std::string Slurp(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every target the named one needs, directly or not, from CMake's own dependency graph (link and
// build-order dependencies alike), configured afresh so the build tree under test is left alone.
std::set<std::string> TargetsNeededBy(const std::string& target) {
  const TempDir scratch;
  const fs::path dir = scratch.path();
  auto configure = RunProgram(RESCUE_CMAKE, {"-S", kSource.string(), "-B", dir.string(),
                                              "--graphviz=" + (dir / "deps.dot").string()});
  EXPECT_EQ(configure.status, 0) << configure.err;
  const std::string dot = Slurp(dir / "deps.dot");

  std::map<std::string, std::string> names;  // node id -> target name
  std::multimap<std::string, std::string> edges;
  const std::regex node(R"re("(node\d+)" \[ label = "([^"]+)")re");
  const std::regex edge(R"re("(node\d+)" -> "(node\d+)")re");
  std::stringstream lines(dot);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, edge)) edges.emplace(m[1], m[2]);
    else if (std::regex_search(line, m, node)) names[m[1]] = m[2];
  }
  std::set<std::string> seen, reached;
  std::vector<std::string> todo;
  for (auto& [id, name] : names)
    if (name == target) todo.push_back(id);
  EXPECT_FALSE(todo.empty()) << target << " is not in the graph:\n" << dot;
  while (!todo.empty()) {
    std::string id = todo.back();
    todo.pop_back();
    if (!seen.insert(id).second) continue;
    auto [from, to] = edges.equal_range(id);
    for (auto it = from; it != to; ++it) {
      reached.insert(names[it->second]);
      todo.push_back(it->second);
    }
  }
  return reached;
}

}  // namespace

// `make play` builds the game alone: on a fresh machine the window must not wait for every suite.
TEST(GameTarget, TheGameNeedsNoTestOrToolTarget) {
  std::set<std::string> needed = TargetsNeededBy("rescue-run");
  EXPECT_TRUE(needed.count("rescue_core")) << "the graph was read: the game links its engine";
  for (const std::string& t : needed) {
    EXPECT_NE(t.rfind("test_", 0), 0u) << "the game needs the test target " << t;
    EXPECT_EQ(t.find("GTest"), std::string::npos) << "the game needs " << t;
    EXPECT_EQ(t.find("_lib"), std::string::npos) << "the game needs the tool library " << t;
  }
  // And the tests do build on the game, so `make test` still builds everything it runs.
  EXPECT_TRUE(TargetsNeededBy("test_app").count("rescue-run"));

  // The play rule asks for that target only, not for the whole build.
  std::string makefile = Slurp(kSource / "Makefile");
  std::smatch rule;
  ASSERT_TRUE(std::regex_search(makefile, rule, std::regex(R"(\nplay:([^\n]*)\n((\t[^\n]*\n)+))")));
  EXPECT_EQ(rule[1].str().find("build"), std::string::npos) << "play depends on: " << rule[1];
  EXPECT_NE(rule[2].str().find("--target rescue-run"), std::string::npos) << rule[2];
}
