#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/TestWorld.h"

using namespace rescue;

namespace {

// Every component class of the engine describes its fields; those are the kinds a scene can name.
std::set<std::string> DescribedEngineClasses() {
  std::set<std::string> names;
  const std::filesystem::path platform = std::filesystem::path(RESCUE_SOURCE_ASSETS).parent_path() / "src/platform";
  const std::regex describe(R"(static void Describe\(Fields<(\w+)>)");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(platform)) {
    if (entry.path().extension() != ".h") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    for (std::sregex_iterator it(s.begin(), s.end(), describe), end; it != end; ++it) {
      const std::string name = (*it)[1];
      // Value types (a prop's pose) describe themselves too but are structs, never components.
      if (s.find("class " + name + " ") != std::string::npos) names.insert(name);
    }
  }
  return names;
}

}  // namespace

TEST(EngineKinds, EveryDescribedEngineComponentIsRegisteredUnderItsClassName) {
  const auto names = DescribedEngineClasses();
  ASSERT_TRUE(names.contains("Animator") && names.contains("NavAgent")) << "the scan missed the engine's sources";
  const ComponentRegistry& registry = test::EngineRegistry();
  for (const std::string& name : names) {
    const ComponentType* type = registry.Find(name);
    EXPECT_NE(type, nullptr) << name << " describes its fields but no folder registers it";
  }
  // And nothing else: every registered kind is one of those classes.
  for (const auto& type : registry.types()) EXPECT_TRUE(names.contains(type->name)) << type->name;
}
