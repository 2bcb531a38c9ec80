/*
 * Runs the game several times on one data folder and checks what the save keeps between runs, and
 * how a run ends when the save cannot be used. WriteScript turns JSON steps into a script file,
 * the game runs it in a process of its own, and the probe lines on stdout show what that process
 * read. The second test also opens the folder with KeyValueStore in the test process, both to hold
 * it against the game and to read what was really stored.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/save/KeyValueStore.h"
#include "platform/fields/Json.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

using namespace rescue;
using rescue::test::Lines;
using rescue::test::RunGame;
using rescue::test::RunGameUnprivileged;

namespace {

std::string WriteScript(const std::filesystem::path& dir, const std::string& name, const Json& steps) {
  std::filesystem::path file = dir / name;
  // The unnamed stream closes at the end of this statement, so the script is completely written
  // before a game is started on it.
  std::ofstream(file) << Json{{"steps", steps}}.dump();
  return file.string();
}

}  // namespace

TEST(SaveAcrossRuns, ScriptSavesOutliveTheRunInTheDataFolder) {
  TempDir scratch;
  const std::filesystem::path& tmp = scratch.path();
  std::filesystem::path data = tmp / "data";
  auto first = WriteScript(tmp, "first.json",
                           Json::array({Json{{"set_save", {{"Data.txt?tag=COIN", 5}, {"name", "Ann"}, {"flag", true}}}},
                                        Json{{"probe", "save:Data.txt?tag=COIN"}}}));
  auto r1 = RunGame({"--headless", "--data-dir", data.string(), "--script", first});
  ASSERT_EQ(r1.status, 0) << r1.err;
  struct stat st {};
  ASSERT_EQ(stat(data.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: the folder is open to its owner
  // alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(std::filesystem::exists(data / "save.db"));

  auto second = WriteScript(tmp, "second.json",
                            Json::array({Json{{"probe", "save:Data.txt?tag=COIN"}}, Json{{"probe", "save:name"}},
                                         Json{{"probe", "save:flag"}}, Json{{"probe", "save:missing"}}}));
  auto r2 = RunGame({"--headless", "--data-dir", data.string(), "--script", second});
  ASSERT_EQ(r2.status, 0) << r2.err;
  auto lines = Lines(r2.out);
  ASSERT_EQ(lines.size(), 4u) << r2.out;
  std::vector<Json> values;
  for (auto& l : lines) values.push_back(Json::parse(l)["value"]);
  // A key that was never saved probes as JSON null, which is what nullptr compares equal to.
  EXPECT_EQ(values, (std::vector<Json>{5, "Ann", true, nullptr}));

  // Too big for a save value: the step fails, says why and saves nothing.
  for (const Json& value : {Json(4294967296LL), Json(18446744073709551615ULL)}) {
    // 4294967296 is 2^32, one more than 32 unsigned bits hold; 18446744073709551615 is 2^64 - 1,
    // the largest unsigned 64-bit value.
    auto big = WriteScript(tmp, "big.json", Json::array({Json{{"set_save", {{"k", value}}}}, Json{{"probe", "save:k"}}}));
    auto r3 = RunGame({"--headless", "--data-dir", data.string(), "--script", big});
    EXPECT_EQ(r3.status, 1) << value;
    EXPECT_NE((r3.out + r3.err).find("32-bit"), std::string::npos) << r3.out << r3.err;
    auto probed = Lines(r3.out);
    // The probe after the failed step still runs and prints its line; the failure shows in the
    // exit status.
    ASSERT_EQ(probed.size(), 1u) << r3.out;
    EXPECT_EQ(Json::parse(probed[0])["value"], nullptr) << value;
  }

  // A data folder that cannot be made stops the run with one message.
  std::ofstream(tmp / "file") << "x";
  // The path names a plain file, so no folder can be made there.
  auto r4 = RunGame({"--headless", "--data-dir", (tmp / "file").string(), "--script", second});
  EXPECT_EQ(r4.status, 2);
  EXPECT_NE(r4.err.find("file"), std::string::npos);
  std::filesystem::remove_all(tmp);
}

TEST(SaveAcrossRuns, AGameThatCannotUseTheSaveRefusesOrPlaysOnAndNeverMovesIt) {
  TempDir scratch;
  const std::filesystem::path& tmp = scratch.path();
  std::filesystem::path data = tmp / "data";
  auto save = WriteScript(tmp, "save.json", Json::array({Json{{"set_save", {{"Data.txt?tag=COIN", 5}}}}}));
  ASSERT_EQ(RunGame({"--headless", "--data-dir", data.string(), "--script", save}).status, 0);
  // The script writes 9 over the stored 5 and reads it back. A later 5 from kept() therefore shows
  // that nothing of this run reached the disk.
  auto probe = WriteScript(tmp, "probe.json", Json::array({Json{{"set_save", {{"Data.txt?tag=COIN", 9}}}},
                                                           Json{{"probe", "save:Data.txt?tag=COIN"}}}));
  // Opens the store itself, so nobody else may hold the folder when this is called, and the folder
  // must be readable and writable again. A failed open gives -1, which no caller expects.
  auto kept = [&] {
    auto store = KeyValueStore::Open(data);
    EXPECT_TRUE(store.ok());
    int coins = store.ok() ? store.value()->LoadInt("Data.txt?tag=COIN") : -1;
    for (auto& e : std::filesystem::directory_iterator(data))
      EXPECT_FALSE(e.path().filename().string().starts_with("save.db.corrupt")) << e.path();
    return coins;
  };

  // A second game on the folder stops at once, naming the first.
  {
    // The block ends this hold on the folder before kept() opens the store again.
    auto first = KeyValueStore::Open(data);
    ASSERT_TRUE(first.ok());
    auto r = RunGame({"--headless", "--data-dir", data.string(), "--script", probe});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("in use by another game"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
  EXPECT_EQ(kept(), 5);

  // Handed to the unprivileged user, as a player's own folder would be.
  if (geteuid() == 0) {
    // Root passes over permission bits, so the cases below need a process without that right, and
    // that process must own the files to reach them.
    for (auto& e : std::filesystem::directory_iterator(data)) (void)!chown(e.path().c_str(), 65534, 65534);
    (void)!chown(data.c_str(), 65534, 65534);
    (void)!chmod(tmp.c_str(), 0755);
  }
  // A save file it cannot read: playing on would start the player from nothing.
  chmod((data / "save.db").c_str(), 0);
  auto unreadable = RunGameUnprivileged({"--headless", "--data-dir", data.string(), "--script", probe});
  // Status 77 is taken as the sign that the user could not be changed, in which case the
  // permission cases prove nothing.
  if (unreadable.status == 77) GTEST_SKIP() << "cannot drop to an unprivileged user";
  EXPECT_EQ(unreadable.status, 2);
  EXPECT_NE(unreadable.err.find("cannot read the save store"), std::string::npos) << unreadable.err;
  chmod((data / "save.db").c_str(), 0600);
  EXPECT_EQ(kept(), 5);

  // A folder it cannot write: the run reads the progress, plays on and keeps nothing new.
  chmod(data.c_str(), 0555);
  // Mode 0555 still lets the game list and enter the folder, but it can create no file in it.
  auto readOnly = RunGameUnprivileged({"--headless", "--data-dir", data.string(), "--script", probe});
  EXPECT_EQ(readOnly.status, 0) << readOnly.err;
  EXPECT_NE(readOnly.err.find("without saving"), std::string::npos) << readOnly.err;
  auto lines = Lines(readOnly.out);
  ASSERT_EQ(lines.size(), 1u) << readOnly.out;
  // Within the run the new value counts, though the file still holds 5.
  EXPECT_EQ(Json::parse(lines[0])["value"], 9);
  // Write permission comes back before kept() opens the store and before the folder's entries are
  // deleted.
  chmod(data.c_str(), 0700);
  EXPECT_EQ(kept(), 5);
  std::filesystem::remove_all(tmp);
}
