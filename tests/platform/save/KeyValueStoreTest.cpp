#include "platform/save/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "platform/core/Log.h"
#include "platform/save/SaveService.h"
#include "platform/scene/World.h"
#include "TempDir.h"

using namespace rescue;

namespace {

std::unique_ptr<KeyValueStore> OpenIn(const std::filesystem::path& dir) {
  auto store = KeyValueStore::Open(dir);
  EXPECT_TRUE(store.ok()) << (store.ok() ? "" : store.error());
  return store.ok() ? std::move(store.value()) : nullptr;
}

std::vector<std::filesystem::path> CorruptCopies(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  for (auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().starts_with("save.db.corrupt-") &&
        !e.path().filename().string().ends_with("-wal") && !e.path().filename().string().ends_with("-shm"))
      out.push_back(e.path());
  return out;
}

}  // namespace

TEST(KeyValueStore, ValuesOfEachTypeSurviveReopening) {
  TempDir dir;
  {
    auto store = OpenIn(dir.path());
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->Save("Data.txt?tag=COIN", 5).ok());
    EXPECT_TRUE(store->Save("neg", -2147483647 - 1).ok());
    EXPECT_TRUE(store->Save("name", "it's \"quoted\"; DROP TABLE kv; --").ok());
    EXPECT_TRUE(store->Save("empty", std::string()).ok());
    EXPECT_TRUE(store->Save("flag", true).ok());
    EXPECT_TRUE(store->Save("off", false).ok());
    EXPECT_TRUE(store->Save("", 7).ok());
    EXPECT_TRUE(store->Save("Data.txt?tag=COIN", 6).ok());  // overwrite keeps one row
  }
  auto store = OpenIn(dir.path());
  ASSERT_TRUE(store);
  EXPECT_EQ(store->LoadInt("Data.txt?tag=COIN"), 6);
  EXPECT_EQ(store->LoadInt("neg"), -2147483647 - 1);
  EXPECT_EQ(store->LoadString("name"), "it's \"quoted\"; DROP TABLE kv; --");
  EXPECT_TRUE(store->Has("empty"));
  EXPECT_EQ(store->LoadString("empty"), "");
  EXPECT_TRUE(store->LoadBool("flag"));
  EXPECT_TRUE(store->Has("off"));
  EXPECT_FALSE(store->LoadBool("off"));
  EXPECT_EQ(store->LoadInt(""), 7);
  EXPECT_TRUE(CorruptCopies(dir.path()).empty());

  // One row per key, with its type.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / "save.db").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*), sum(key = 'Data.txt?tag=COIN' AND type = 'int') FROM kv", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 7);
  EXPECT_EQ(sqlite3_column_int(st, 1), 1);
  sqlite3_finalize(st);
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST(KeyValueStore, MissingKeysReadTheMissingValues) {
  auto store = KeyValueStore::OpenInMemory();
  EXPECT_FALSE(store->Has("nothing"));
  EXPECT_EQ(store->LoadInt("nothing"), 0);
  EXPECT_EQ(store->LoadString("nothing"), "");
  EXPECT_FALSE(store->LoadBool("nothing"));
}

TEST(KeyValueStore, MismatchedTypeReadsMissingValueAndWarnsOncePerKey) {
  auto store = KeyValueStore::OpenInMemory();
  ASSERT_TRUE(store->Save("coin", 5).ok());
  ASSERT_TRUE(store->Save("name", "abc").ok());
  ASSERT_TRUE(store->Save("flag", true).ok());
  LogCapture log;
  EXPECT_EQ(store->LoadString("coin"), "");
  EXPECT_FALSE(store->LoadBool("coin"));
  EXPECT_EQ(store->LoadString("coin"), "");
  EXPECT_EQ(store->LoadInt("name"), 0);
  EXPECT_EQ(store->LoadInt("flag"), 0);
  EXPECT_EQ(log.Count("'coin'"), 1) << log.text();
  EXPECT_EQ(log.Count("'name'"), 1);
  EXPECT_EQ(log.Count("'flag'"), 1);
  // The value itself is untouched and still reads as its own type.
  EXPECT_TRUE(store->Has("coin"));
  EXPECT_EQ(store->LoadInt("coin"), 5);
  // Saving another type replaces the value and its type.
  ASSERT_TRUE(store->Save("coin", "five").ok());
  EXPECT_EQ(store->LoadString("coin"), "five");
  EXPECT_EQ(store->LoadInt("coin"), 0);
}

TEST(KeyValueStore, DamagedFilesAreMovedAsideAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;
  };
  const std::vector<Case> cases = {
      {"text file", [](const std::filesystem::path& f) { std::ofstream(f) << "COIN=5\nthis is not a database\n"; }},
      {"empty header", [](const std::filesystem::path& f) { std::ofstream(f, std::ios::binary) << std::string(4096, '\0'); }},
      {"scribbled pages",
       [](const std::filesystem::path& f) {
         {
           auto s = KeyValueStore::Open(f.parent_path());
           ASSERT_TRUE(s.ok());
           for (int i = 0; i < 400; ++i) ASSERT_TRUE(s.value()->Save("key" + std::to_string(i), std::string(64, 'x')).ok());
         }
         // Fold the log into the main file, then scribble over the page headers of its table.
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE;", nullptr, nullptr, nullptr);
         sqlite3_close(db);
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         for (int page = 1; page < 8; ++page) {
           io.seekp(page * 4096);
           io << std::string(12, '\x7f');
         }
       }},
      {"someone else's table",
       [](const std::filesystem::path& f) {
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE kv (a INTEGER);", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::filesystem::path file = dir.path() / "save.db";
    c.damage(file);
    std::string before;
    {
      std::ifstream in(file, std::ios::binary);
      before.assign(std::istreambuf_iterator<char>(in), {});
    }
    LogCapture log;
    auto store = OpenIn(dir.path());
    ASSERT_TRUE(store);
    auto copies = CorruptCopies(dir.path());
    ASSERT_EQ(copies.size(), 1u);
    // Kept byte for byte, and named in the one error line.
    std::ifstream in(copies[0], std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == before) << "the moved file was changed";
    EXPECT_EQ(log.Count("\n"), 1) << log.text();
    EXPECT_TRUE(log.Contains(copies[0].filename().string())) << log.text();
    // The fresh store works and persists.
    EXPECT_FALSE(store->Has("key1"));
    EXPECT_TRUE(store->Save("coin", 3).ok());
    store.reset();
    store = OpenIn(dir.path());
    EXPECT_EQ(store->LoadInt("coin"), 3);
    EXPECT_EQ(CorruptCopies(dir.path()).size(), 1u);
  }
}

TEST(KeyValueStore, AFolderThatCannotHoldTheStoreIsAnError) {
  TempDir dir;
  std::filesystem::path notAFolder = dir.path() / "file";
  std::ofstream(notAFolder) << "x";
  auto store = KeyValueStore::Open(notAFolder);
  ASSERT_FALSE(store.ok());
  EXPECT_NE(store.error().find(notAFolder.string()), std::string::npos) << store.error();
}

TEST(SaveService, StartsInMemoryAndMovesToTheDataFolder) {
  TempDir dir;
  {
    World world;
    auto* save = world.Service<SaveService>();
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->store().file().empty());
    ASSERT_TRUE(save->UseDataDirectory(dir.path()).ok());
    EXPECT_TRUE(save->store().Save("Data.txt?tag=CURRENT_LEVEL", 2).ok());
  }
  World again;
  ASSERT_TRUE(again.Service<SaveService>()->UseDataDirectory(dir.path()).ok());
  EXPECT_EQ(again.Service<SaveService>()->store().LoadInt("Data.txt?tag=CURRENT_LEVEL"), 2);
}
