#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/RunProcess.h"
#include "support/TempDir.h"

using rescue::test::Lines;
using rescue::test::RunProgram;
namespace fs = std::filesystem;

namespace {

const std::string kFixtures = RESCUE_TEST_FIXTURES;

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The width and height a PNG's header gives, or 0 x 0 when it is not a PNG.
std::pair<int, int> PngSize(const fs::path& file) {
  std::string b = Slurp(file);
  if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0) return {0, 0};
  auto be32 = [&](size_t at) {
    return int(uint8_t(b[at])) << 24 | int(uint8_t(b[at + 1])) << 16 | int(uint8_t(b[at + 2])) << 8 | int(uint8_t(b[at + 3]));
  };
  return {be32(16), be32(20)};
}

std::string DesktopValue(const std::string& entry, const std::string& key) {
  std::stringstream ss(entry);
  for (std::string line; std::getline(ss, line);)
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return "<no " + key + ">";
}

}  // namespace

// Installs this build into a fresh prefix (with a blank in its path, as a home folder may have) and
// runs the installed program, which must find the installed assets and nothing else.
TEST(Install, InstalledGameRunsFromItsOwnAssetsAndHasALauncher) {
  const TempDir scratch;
  const fs::path root = scratch.path();
  const fs::path prefix = root / "my games";
  auto install = RunProgram(RESCUE_CMAKE, {"--install", RESCUE_BUILD_DIR, "--prefix", prefix.string()});
  ASSERT_EQ(install.status, 0) << install.out << install.err;

  const fs::path exe = prefix / "bin/rescue-run";
  const fs::path assets = prefix / "share/rescue-run/assets";
  const fs::path entry = prefix / "share/applications/rescue-run.desktop";
  for (const fs::path& p : {exe, assets / "scenes/build.json", assets / "scenes/Level 1.navbake", assets / "templates",
                            assets / "sounds", entry})
    EXPECT_TRUE(fs::exists(p)) << p;
  for (int size : {48, 64, 128, 256}) {
    std::string n = std::to_string(size);
    EXPECT_EQ(PngSize(prefix / ("share/icons/hicolor/" + n + "x" + n + "/apps/rescue-run.png")), std::make_pair(size, size));
  }

  // The launcher is a valid entry that starts the installed program and shows the installed icon.
  auto validate = RunProgram(RESCUE_DESKTOP_FILE_VALIDATE, {entry.string()});
  EXPECT_EQ(validate.status, 0) << validate.out << validate.err;
  EXPECT_TRUE(validate.out.empty() && validate.err.empty()) << validate.out << validate.err;
  std::string desktop = Slurp(entry);
  EXPECT_EQ(DesktopValue(desktop, "Exec"), "\"" + exe.string() + "\"");
  EXPECT_EQ(DesktopValue(desktop, "Icon"), "rescue-run");
  EXPECT_EQ(DesktopValue(desktop, "Name"), "Rescue Run");

  const std::string data = (root / "data").string();
  const std::vector<std::string> sandbox = {"--headless", "--scene", "Sandbox", "--script", kFixtures + "/app/sandbox.json",
                                            "--data-dir", data};
  auto run = RunProgram(exe.string(), sandbox);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Lines(run.out).size(), 6u) << run.out;

  // A level through the build list, with its templates, animators and sounds, from the installed copy.
  auto level = RunProgram(exe.string(), {"--headless", "--scene", "Level 1", "--script", kFixtures + "/app/level-loads.json",
                                         "--data-dir", data});
  EXPECT_EQ(level.status, 0) << level.out << level.err;
  EXPECT_EQ(level.err.find(".navbake"), std::string::npos) << "the installed bake was of no use: " << level.err;

  // Without its installed assets the program says where it looked, and never falls back on the
  // source tree; an explicit --assets still wins.
  fs::rename(assets, root / "moved-assets");
  auto lost = RunProgram(exe.string(), sandbox);
  EXPECT_EQ(lost.status, 2);
  EXPECT_NE(lost.err.find("no assets folder at '" + assets.string() + "'"), std::string::npos) << lost.err;
  EXPECT_EQ(Lines(lost.err).size(), 1u) << lost.err;
  std::vector<std::string> given = sandbox;
  given.insert(given.end(), {"--assets", (root / "moved-assets").string()});
  auto explicitRun = RunProgram(exe.string(), given);
  EXPECT_EQ(explicitRun.status, 0) << explicitRun.err;
  given.back() = (root / "nowhere").string();
  auto wrong = RunProgram(exe.string(), given);
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.err.find("the assets folder '" + (root / "nowhere").string() + "' (--assets) does not exist"), std::string::npos)
      << wrong.err;
}
