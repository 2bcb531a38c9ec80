/*
 * Checks stored navigation bakes from two sides. The format tests encode a bake, decode it again
 * and damage it at chosen offsets. The scene tests load a scene once without a bake to learn which
 * geometry and settings the loader gathers, write a bake of those under the scene's name with the
 * extension .navbake, and load again in another world. There shippedUsed() and the log tell
 * whether the stored tile was taken, and the mesh must equal one baked on the spot either way.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "NavTestWorld.h"
#include "platform/core/Log.h"
#include "platform/loading/SceneManager.h"
#include "platform/navigation/NavBakeFile.h"
#include "support/TempDir.h"

using namespace rescue;
using namespace rescue::navtest;

namespace {

const std::filesystem::path kWalled = std::filesystem::path(RESCUE_TEST_FIXTURES) / "navigation" / "walled.json";

// The bake is run for its tile, which NavMesh::Bake writes through the third argument; the mesh
// itself is dropped on return.
NavBake FreshBake(const NavGeometry& g, const NavBakeSettings& s) {
  NavBake bake{s, g, {}};
  auto mesh = NavMesh::Bake(g, s, &bake.tile);
  EXPECT_TRUE(mesh.ok()) << (mesh.ok() ? "" : mesh.error());
  return bake;
}

NavBake Yard() {
  NavGeometry g;
  g.ground.push_back(Floor(20, 20));
  g.obstacles.push_back(Box({0, 1, 0}, {2, 2, 2}));
  g.obstacles.push_back(Box({5, 0.5f, -4}, {1, 1, 3}));
  NavBakeSettings s;
  // Differs from the default of 0.25, so settings lost between writing and reading would show up
  // in SameInputs().
  s.agentRadius = 0.3f;
  return FreshBake(g, s);
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, closed at the end of the statement, so the bytes are written out
// before a scene load looks for them.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A scene loaded in a world of its own: what its navigation made the mesh from.
struct Loaded {
  std::unique_ptr<World> world = std::make_unique<test::TestWorld>();
  Navigation& nav() { return *world->Service<Navigation>(); }
  // A failed load is recorded but does not stop the test, so users of this struct assert on mesh()
  // or newest() before dereferencing them.
  explicit Loaded(const std::filesystem::path& scene) {
    auto s = world->scenes().LoadFile(scene);
    EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
  }
};

}  // namespace

TEST(NavBakeFile, ReadsBackTheInputsAndTileItWasWrittenWith) {
  const NavBake bake = Yard();
  const std::string bytes = EncodeNavBake(bake);
  EXPECT_EQ(bytes.substr(0, 8), std::string("RRNAVBK\n"));
  // The version follows the eight bytes of magic, in the machine's own byte order. It is copied
  // out because a pointer into the string need not be aligned for a uint32_t.
  uint32_t version;
  std::memcpy(&version, bytes.data() + 8, 4);
  EXPECT_EQ(version, kNavBakeVersion);

  auto back = DecodeNavBake(bytes);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_TRUE(back.value().SameInputs(bake.geometry, bake.settings));
  EXPECT_EQ(back.value().tile, bake.tile);
}

TEST(NavBakeFile, RefusesADamagedFileAndSaysHow) {
  const NavBake bake = Yard();
  const std::string good = EncodeNavBake(bake);
  // The boxes start right after the settings. Yard() has one ground box and two obstacles, hence
  // three boxes before the tile; adding a box there shifts tileAt, and the cases below would then
  // hit the wrong section.
  const size_t header = 8 + 16 + sizeof(NavBakeSettings);
  const size_t tileAt = header + 3 * sizeof(NavBox);
  struct Case {
    const char* what;
    std::function<std::string()> bytes;
    const char* error;
  };
  // Flips one bit in a copy and keeps the length, so no length check can catch it. At offset 2,
  // for example, the magic's 'N' (0x4E) becomes 0x5E.
  auto flipped = [&](size_t at) {
    std::string b = good;
    b[at] ^= 0x10;
    return b;
  };
  // The expected messages also fix which fault is named first: a shortened file has to be called
  // cut short, not reported as a checksum mismatch. In the version case b[8] is the lowest byte on
  // a little-endian machine, which turns 1 into 2.
  const Case cases[] = {
      {"empty", [] { return std::string(); }, "not a navigation bake"},
      {"another magic", [&] { return flipped(2); }, "not a navigation bake"},
      {"another version", [&] { std::string b = good; b[8] = 2; return b; }, "of version 2, not 1"},
      {"cut in the header", [&] { return good.substr(0, header - 1); }, "cut short"},
      {"cut in the boxes", [&] { return good.substr(0, header + 50); }, "cut short"},
      {"cut in the tile", [&] { return good.substr(0, tileAt + bake.tile.size() / 2); }, "cut short"},
      {"the checksum's last byte gone", [&] { return good.substr(0, good.size() - 1); }, "cut short"},
      {"a byte too many", [&] { return good + '\0'; }, "runs on past its end"},
      {"a box's bit flipped", [&] { return flipped(header + 4); }, "checksum does not match"},
      {"a tile's bit flipped", [&] { return flipped(tileAt + bake.tile.size() / 2); }, "checksum does not match"},
      {"a checksum's bit flipped", [&] { return flipped(good.size() - 3); }, "checksum does not match"},
      {"a tile whose counts lie, with a fitting checksum",
       [&] {
         // Encoding the altered tile gives it a checksum that fits, so the refusal has to come
         // from comparing the tile's own counts with its size: 1000 more polygons are claimed
         // while the number of bytes stays the same.
         NavBake lying = bake;
         dtMeshHeader h;
         std::memcpy(&h, lying.tile.data(), sizeof h);
         h.polyCount += 1000;
         std::memcpy(lying.tile.data(), &h, sizeof h);
         return EncodeNavBake(lying);
       },
       "tile does not hold together"},
  };
  for (const Case& c : cases) {
    auto r = DecodeNavBake(c.bytes());
    ASSERT_FALSE(r.ok()) << c.what;
    EXPECT_NE(r.error().find(c.error), std::string::npos) << c.what << ": " << r.error();
  }
}

TEST(ShippedNavBake, ASceneLoadsItsMeshFromAMatchingBakeBesideIt) {
  TempDir dir;
  const auto scene = dir.path() / "Yard.json";
  std::filesystem::copy_file(kWalled, scene);
  NavBake fresh;
  {
    // `inputs` refers into this world's navigation, so FreshBake has to copy what it needs before
    // the block ends and the world goes.
    Loaded first(scene);
    ASSERT_TRUE(first.nav().mesh() && first.nav().bakes().newest());
    EXPECT_EQ(first.nav().bakes().shippedUsed(), 0);
    const NavBake& inputs = *first.nav().bakes().newest();
    fresh = FreshBake(inputs.geometry, inputs.settings);
  }
  ASSERT_TRUE(WriteNavBakeFile(dir.path() / "Yard.navbake", fresh).ok());

  // Capturing starts before the load, since a refused bake would be logged while the scene loads.
  LogCapture log;
  Loaded again(scene);
  ASSERT_TRUE(again.nav().mesh());
  EXPECT_EQ(again.nav().bakes().shippedUsed(), 1);
  EXPECT_EQ(log.Count("Yard.navbake"), 0) << log.text();
  auto baked = NavMesh::Bake(fresh.geometry, fresh.settings);
  ASSERT_TRUE(baked.ok());
  EXPECT_EQ(TileBytes(*again.nav().mesh()), TileBytes(*baked.value()));
}

TEST(ShippedNavBake, ADamagedOrStaleBakeIsWarnedAboutOnceAndBakedAnew) {
  TempDir dir;
  const auto scene = dir.path() / "Yard.json";
  const auto file = dir.path() / "Yard.navbake";
  const std::string text = ReadBytes(kWalled);
  WriteBytes(scene, text);
  std::string good;
  {
    Loaded first(scene);
    ASSERT_TRUE(first.nav().bakes().newest());
    const NavBake& inputs = *first.nav().bakes().newest();
    good = EncodeNavBake(FreshBake(inputs.geometry, inputs.settings));
  }
  std::string moved = text;
  const std::string wall = "\"position\": [0, 1, 0]";
  // Guards the replacement below: if the fixture's wall were written differently, find() would
  // give npos and replace() would throw.
  ASSERT_NE(moved.find(wall), std::string::npos);
  moved.replace(moved.find(wall), wall.size(), "\"position\": [0, 1, 2]");

  struct Case {
    const char* what;
    std::string bake;  // empty: no file
    std::string sceneText;
    int warnings;
  };
  std::string flipped = good;
  flipped[flipped.size() / 2] ^= 1;
  // In the third case the bake itself is intact; it is stale because the wall has moved from z = 0
  // to z = 2 in the scene, so its stored inputs no longer match.
  const Case cases[] = {
      {"cut short", good.substr(0, good.size() / 3), text, 1},
      {"a flipped bit", flipped, text, 1},
      {"the scene edited since", good, moved, 1},
      {"no bake at all", "", text, 0},
  };
  for (const Case& c : cases) {
    WriteBytes(scene, c.sceneText);
    // Clears away the previous case's bake, which the case without one would otherwise find.
    // Removing a file that does not exist is no error.
    std::filesystem::remove(file);
    if (!c.bake.empty()) WriteBytes(file, c.bake);
    LogCapture log;
    Loaded load(scene);
    ASSERT_TRUE(load.nav().mesh() && load.nav().bakes().newest()) << c.what;
    EXPECT_EQ(load.nav().bakes().shippedUsed(), 0) << c.what;
    EXPECT_EQ(log.Count(file.string()), c.warnings) << c.what << ": " << log.text();
    // The inputs come from this very load, not from `good`, because the edited scene gathers
    // different geometry.
    const NavBake& inputs = *load.nav().bakes().newest();
    auto baked = NavMesh::Bake(inputs.geometry, inputs.settings);
    ASSERT_TRUE(baked.ok());
    EXPECT_EQ(TileBytes(*load.nav().mesh()), TileBytes(*baked.value())) << c.what;
  }
}
