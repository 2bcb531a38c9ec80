/*
 * Checks that the navigation bakes kept beside the scenes are current and that the game uses them.
 * For each scene in the build list, a fresh bake is compared with the shipped file, then the scene
 * is loaded in a world with all components and its mesh is compared byte for byte. A separate test
 * runs the whole tool on a small scratch assets folder, so the real one is not written to.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "NavBakeTool.h"
#include "platform/fields/Json.h"
#include "platform/loading/SceneManager.h"
#include "platform/navigation/Navigation.h"
#include "app/AppComponents.h"
#include "platform/navigation/NavTestWorld.h"
#include "support/TestWorld.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace rescue;
using rescue::navtest::TileBytes;

namespace {

const fs::path kAssets = RESCUE_SOURCE_ASSETS;
// Added to the end of failure messages, so each tells the reader how to bring the files up to
// date.
const char* const kRemake = "; make them again: cmake --build build --target navbake && build/tools/navbake assets";

// Supplies the test parameters, so it runs while gtest registers the suite, before any test body.
std::vector<std::string> BuildList() {
  std::ifstream in(kAssets / "scenes" / "build.json");
  const Json list = Json::parse(in);
  std::vector<std::string> names;
  for (const Json& s : list.at("scenes")) names.push_back(s.get<std::string>());
  return names;
}

// Adds no setup; it only carries the scene name as the test's parameter.
class ShippedBake : public testing::TestWithParam<std::string> {};

}  // namespace

// Every scene of the build list ships the bake a fresh bake of its geometry makes, and loading the
// scene takes its mesh from it.
TEST_P(ShippedBake, MatchesAFreshBakeOfTheScene) {
  const std::string& scene = GetParam();
  const fs::path file = NavBakeFileFor(kAssets / "scenes" / (scene + ".json"));
  auto fresh = navbake::FreshSceneBake(kAssets, scene);
  ASSERT_TRUE(fresh.ok()) << fresh.error();
  // A good result can still be empty: the scene has no navigation mesh, and then a bake file on
  // disk is a leftover.
  if (!fresh.value()) {
    EXPECT_FALSE(fs::exists(file)) << file << " is left from a scene that has no navigation mesh now" << kRemake;
    return;
  }
  auto shipped = ReadNavBakeFile(file);
  ASSERT_TRUE(shipped.ok()) << shipped.error() << kRemake;
  // Inputs are compared before tiles, so a tile mismatch below means the same geometry and
  // settings gave a different result.
  ASSERT_TRUE(shipped.value().SameInputs(fresh.value()->geometry, fresh.value()->settings))
      << file << " was baked from other geometry or settings than the scene has now" << kRemake;
  EXPECT_TRUE(shipped.value().tile == fresh.value()->tile) << file << " holds another tile than a fresh bake" << kRemake;

  ComponentRegistry registry;
  RegisterAllComponents(registry);
  test::TestWorld game(WorldConfig{kAssets, 1}, registry);
  ASSERT_TRUE(game.scenes().LoadNow(scene).ok());
  const Navigation& nav = *game.Service<Navigation>();
  ASSERT_TRUE(nav.mesh());
  // Without this count the test could pass on a mesh baked during loading, with the shipped file
  // ignored.
  EXPECT_EQ(nav.bakes().shippedUsed(), 1);
  auto baked = NavMesh::Bake(fresh.value()->geometry, fresh.value()->settings);
  ASSERT_TRUE(baked.ok());
  EXPECT_EQ(TileBytes(*nav.mesh()), TileBytes(*baked.value()));
}

INSTANTIATE_TEST_SUITE_P(BuildList, ShippedBake, testing::ValuesIn(BuildList()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           // gtest allows only letters, digits and underscores in these names, so
                           // "Level 12" becomes "Level_12". Names that differ only in punctuation
                           // would collide.
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// The tool writes a bake beside each scene with a mesh and takes away one whose scene lost it.
TEST(NavBakeTool, BakesTheBuildListBesideItsScenes) {
  const fs::path fixtures = fs::path(RESCUE_TEST_FIXTURES) / "navigation";
  TempDir assets;
  fs::create_directories(assets.path() / "scenes");
  // The unnamed stream closes at the end of the statement, so the list is complete before BakeAll
  // reads it.
  std::ofstream(assets.path() / "scenes" / "build.json") << R"({ "scenes": ["Yard", "Bare"] })";
  fs::copy_file(fixtures / "walled.json", assets.path() / "scenes" / "Yard.json");
  fs::copy_file(fixtures / "no-ground.json", assets.path() / "scenes" / "Bare.json");
  // Plants an old bake for a scene without ground, which the tool must remove and report.
  std::ofstream(assets.path() / "scenes" / "Bare.navbake") << "left from before";

  auto written = navbake::BakeAll(assets.path());
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(written.value().baked, std::vector<fs::path>{assets.path() / "scenes" / "Yard.navbake"});
  EXPECT_EQ(written.value().removed, std::vector<fs::path>{assets.path() / "scenes" / "Bare.navbake"});
  EXPECT_FALSE(fs::exists(assets.path() / "scenes" / "Bare.navbake"));

  // No registry is passed, so Yard loads with the engine's own component kinds alone.
  test::TestWorld game(WorldConfig{assets.path(), 1});
  ASSERT_TRUE(game.scenes().LoadNow("Yard").ok());
  EXPECT_EQ(game.Service<Navigation>()->bakes().shippedUsed(), 1);
}
