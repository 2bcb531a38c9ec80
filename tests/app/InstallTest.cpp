#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/scenes/Json.h"
#include "support/RunProcess.h"

using namespace rescue;
namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// An install puts the program, its assets, the desktop entry and the icon under the prefix, and the
// installed program plays from the installed assets wherever it is started from.
TEST(Install, TheInstalledGameRunsOnItsOwnAssets) {
  fs::path prefix = fs::temp_directory_path() / ("rescue-install-" + std::to_string(::getpid()));
  fs::remove_all(prefix);
  auto install = test::RunProgram("/usr/bin/env", {"cmake", "--install", RESCUE_BUILD_DIR, "--prefix", prefix.string()});
  ASSERT_EQ(install.status, 0) << install.out << install.err;

  EXPECT_TRUE(fs::exists(prefix / "bin/rescue-run"));
  std::string desktop = Read(prefix / "share/applications/rescue-run.desktop");
  EXPECT_NE(desktop.find("[Desktop Entry]"), std::string::npos);
  EXPECT_NE(desktop.find("\nExec=rescue-run"), std::string::npos);
  EXPECT_NE(desktop.find("\nIcon=rescue-run"), std::string::npos);
  EXPECT_NE(desktop.find("\nCategories=Game;"), std::string::npos);
  EXPECT_NE(Read(prefix / "share/icons/hicolor/scalable/apps/rescue-run.svg").find("<svg"), std::string::npos);
  const fs::path assets = prefix / "share/rescue-run/assets";
  ASSERT_TRUE(fs::exists(assets / "scenes/build.json"));

  // A scene only the installed copy knows by name: found only if the program reads that copy.
  fs::copy_file(assets / "scenes/Sandbox.json", assets / "scenes/Installed.json");
  Json build = Json::parse(Read(assets / "scenes/build.json"));
  build["scenes"].push_back("Installed");
  std::ofstream(assets / "scenes/build.json") << build.dump();
  auto run = test::RunProgram((prefix / "bin/rescue-run").string(),
                              {"--headless", "--scene", "Installed", "--script", std::string(RESCUE_TEST_FIXTURES) + "/app/sandbox.json"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(run.out.empty());
  fs::remove_all(prefix);
}
