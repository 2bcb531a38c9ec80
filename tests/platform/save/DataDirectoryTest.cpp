/*
 * Checks how the save folder is chosen from an explicit override and three environment variables,
 * and how it is then created on disk. DataDirectoryPath gives the choice alone, while
 * PrepareDataDirectory also makes the folders. Each test that depends on the environment holds an
 * EnvGuard for as long as it calls them, since the variables belong to the whole process.
 */
#include "platform/save/DataDirectory.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>

#include "support/TempDir.h"

using namespace rescue;

namespace {

// Sets or clears variables for one test and restores them afterwards.
class EnvGuard {
 public:
  // An empty optional clears the variable. The old value is copied before setenv, which may
  // invalidate the pointer from getenv. Names are kept as bare pointers, so they must outlive the
  // guard, as string literals do.
  explicit EnvGuard(std::vector<std::pair<const char*, std::optional<std::string>>> values) {
    for (auto& [name, value] : values) {
      const char* old = getenv(name);
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      if (value) setenv(name, value->c_str(), 1);
      else unsetenv(name);
    }
  }
  ~EnvGuard() {
    for (auto& [name, value] : saved_) {
      // A variable that was unset is removed again, not left as an empty string.
      if (value) setenv(name, value->c_str(), 1);
      else unsetenv(name);
    }
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

}  // namespace

TEST(DataDirectory, ResolvesInOrderOfPrecedence) {
  struct Case {
    std::optional<std::filesystem::path> override;
    std::optional<std::string> runDir, xdg, home;
    std::string expected;
  };
  // Each row drops or spoils the source that won before, so the next takes over. An empty run
  // directory counts as unset, and a relative XDG path is passed over for the home folder.
  const std::vector<Case> cases = {
      {"/o", "/r", "/x", "/h", "/o"},
      {std::nullopt, "/r", "/x", "/h", "/r"},
      {std::filesystem::path(), "/r", "/x", "/h", "/r"},  // an empty override is no override
      {std::nullopt, std::nullopt, "/x", "/h", "/x/rescue-run"},
      {std::nullopt, "", "/x", "/h", "/x/rescue-run"},
      {std::nullopt, std::nullopt, "relative/x", "/h", "/h/.local/share/rescue-run"},
      {std::nullopt, std::nullopt, std::nullopt, "/h", "/h/.local/share/rescue-run"},
  };
  for (const auto& c : cases) {
    EnvGuard env({{"RESCUE_RUN_DATA_DIR", c.runDir}, {"XDG_DATA_HOME", c.xdg}, {"HOME", c.home}});
    auto dir = DataDirectoryPath(c.override);
    ASSERT_TRUE(dir.ok());
    EXPECT_EQ(dir.value(), c.expected);
  }
}

TEST(DataDirectory, MakesMissingFoldersPrivate) {
  TempDir tmp;
  // The run directory variable outranks XDG_DATA_HOME, so it must be cleared for the temporary
  // folder to be chosen.
  EnvGuard env({{"RESCUE_RUN_DATA_DIR", std::nullopt}, {"XDG_DATA_HOME", tmp.path().string()}});
  auto dir = PrepareDataDirectory(std::nullopt);
  ASSERT_TRUE(dir.ok()) << dir.error();
  EXPECT_EQ(dir.value(), tmp.path() / "rescue-run");
  struct stat st {};
  ASSERT_EQ(stat(dir.value().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Nested override: every part made is private; running again is fine.
  auto nested = PrepareDataDirectory(tmp.path() / "a" / "b");
  ASSERT_TRUE(nested.ok());
  ASSERT_EQ(stat((tmp.path() / "a").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(PrepareDataDirectory(tmp.path() / "a" / "b").ok());
}

TEST(DataDirectory, AFileInTheWayIsAnError) {
  TempDir tmp;
  std::ofstream(tmp.path() / "taken") << "x";
  auto dir = PrepareDataDirectory(tmp.path() / "taken");
  ASSERT_FALSE(dir.ok());
  EXPECT_NE(dir.error().find("taken"), std::string::npos);
}
