/*
 * Exercises the save store on real folders: values written through one store are read back after
 * reopening, and the files on disk are checked through raw SQLite calls, byte comparisons and
 * directory listings. Each failure test puts a folder into a bad state, opens the store and then
 * checks both what the store reports and what became of the files. Conditions that would affect
 * the whole test process, such as dropped privileges or a file size cap, are set up in a forked
 * child that reports back as text. A store has to be closed before its folder is reopened, which
 * is why many tests use inner scopes or an explicit reset.
 */
#include "platform/save/KeyValueStore.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <set>

#include "platform/core/Log.h"
#include "platform/save/SaveService.h"
#include "platform/scene/World.h"
#include "InChild.h"
#include "support/TempDir.h"

using namespace rescue;

namespace {

// Returns null after recording the failure, so callers follow it with ASSERT_TRUE. ASSERT macros
// cannot be used here, since they need a function returning void.
std::unique_ptr<KeyValueStore> OpenIn(const std::filesystem::path& dir) {
  auto store = KeyValueStore::Open(dir);
  EXPECT_TRUE(store.ok()) << (store.ok() ? "" : store.error());
  return store.ok() ? std::move(store.value()) : nullptr;
}

// Lists one path for each store that was moved aside. The -wal and -shm companions are skipped, so
// the size of the result counts damaged stores and not files.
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
    // The inner scope destroys this store before the folder is opened again, so the loads below
    // read what reached the disk and not what one object remembers.
    auto store = OpenIn(dir.path());
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->Save("Data.txt?tag=COIN", 5).ok());
    // The smallest 32-bit int, written as a subtraction because 2147483648 does not fit an int and
    // so cannot simply be negated as one.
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
  // Has tells a stored empty string from a missing key, because LoadString gives the same answer
  // for both. The stored false below needs Has for the same reason.
  EXPECT_TRUE(store->Has("empty"));
  EXPECT_EQ(store->LoadString("empty"), "");
  EXPECT_TRUE(store->LoadBool("flag"));
  EXPECT_TRUE(store->Has("off"));
  EXPECT_FALSE(store->LoadBool("off"));
  EXPECT_EQ(store->LoadInt(""), 7);
  EXPECT_TRUE(CorruptCopies(dir.path()).empty());

  // One row per key, with its type.
  sqlite3* db = nullptr;
  // This second connection reads beside the store, which is still open; write-ahead logging allows
  // that and lets it see the committed rows.
  ASSERT_EQ(sqlite3_open((dir.path() / "save.db").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*), sum(key = 'Data.txt?tag=COIN' AND type = 'int') FROM kv", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  // Eight saves were made but one key was written twice, so seven rows remain. The sum counts rows
  // that match both key and type, and must be 1.
  EXPECT_EQ(sqlite3_column_int(st, 0), 7);
  EXPECT_EQ(sqlite3_column_int(st, 1), 1);
  sqlite3_finalize(st);
  // SQLite records WAL mode in the database file, so a plain connection that never asked for it
  // still reports it.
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
  // Capturing starts after the saves, so only lines caused by the loads are counted. "coin" is
  // read with a wrong type three times, through two different loaders, and must still give one
  // line.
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

// Each case writes a bad save.db into an empty folder, then opens the store there. The open must
// succeed with an empty store, and the bad file must survive under a new name.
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
           // 400 values of 64 bytes are 25,600 bytes before keys and overhead, enough to spread
           // the table over several pages for the damage below.
           for (int i = 0; i < 400; ++i) ASSERT_TRUE(s.value()->Save("key" + std::to_string(i), std::string(64, 'x')).ok());
         }
         // Fold the log into the main file, then scribble over the page headers of its table.
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         // Without the checkpoint, recent pages could still sit in the log and hide the damage
         // done to the main file. Leaving WAL mode then removes the log.
         sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE;", nullptr, nullptr, nullptr);
         sqlite3_close(db);
         // Opening for both reading and writing keeps the existing content; opening for output
         // alone would truncate the file.
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         for (int page = 1; page < 8; ++page) {
           // Pages 1 to 7 start at offsets 4096 to 28672. Offset 0 is left alone, so the file
           // still begins with a valid SQLite header and the damage shows only further in.
           io.seekp(page * 4096);
           io << std::string(12, '\x7f');
         }
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::filesystem::path file = dir.path() / "save.db";
    c.damage(file);
    std::string before;
    {
      // Read before the open, because the open moves the file away from this path.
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
    // The comparison sits inside EXPECT_TRUE so that a mismatch does not print thousands of binary
    // bytes, as EXPECT_EQ would.
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == before) << "the moved file was changed";
    EXPECT_EQ(log.Count("\n"), 1) << log.text();
    EXPECT_TRUE(log.Contains(copies[0].filename().string())) << log.text();
    // The fresh store works and persists.
    EXPECT_FALSE(store->Has("key1"));
    EXPECT_TRUE(store->Save("coin", 3).ok());
    // The old store must be closed first: in a plain assignment the right side runs before the old
    // pointer is released, so both stores would be open on the folder at once.
    store.reset();
    store = OpenIn(dir.path());
    EXPECT_EQ(store->LoadInt("coin"), 3);
    // Still one copy, so the second open accepted the fresh file and did not move it aside as
    // well.
    EXPECT_EQ(CorruptCopies(dir.path()).size(), 1u);
  }
}

namespace {

// A file that does not exist reads as an empty string, so the result can be compared before and
// after even where no log file was ever made.
std::string Bytes(const std::filesystem::path& f) {
  std::ifstream in(f, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A healthy store with a value in it, its log folded in so the file alone holds everything.
void MakeHealthyStore(const std::filesystem::path& dir) {
  {
    // This scope closes the store, so the checkpoint below has no other connection to wait for and
    // can empty the log completely.
    auto s = KeyValueStore::Open(dir);
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(s.value()->Save("coin", 5).ok());
  }
  sqlite3* db = nullptr;
  sqlite3_open((dir / "save.db").c_str(), &db);
  sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::filesystem::remove(dir / "save.db-wal");
  std::filesystem::remove(dir / "save.db-shm");
}

}  // namespace

TEST(KeyValueStore, AHealthyFileThatCannotBeWrittenStaysAndTheGamePlaysOnFromIt) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& dir)> prepare;
    bool unprivileged;
    // RLIMIT_FSIZE binds root too, so the full disk case needs no change of user. A cap of 0 fails
    // writes to regular files but leaves reading and the pipe to the parent working.
    rlim_t maxFileBytes;
  };
  const Case cases[] = {
      {"read-only file", [](const std::filesystem::path& d) { std::filesystem::permissions(d / "save.db", std::filesystem::perms(0444)); },
       true, RLIM_INFINITY},
      {"read-only folder", [](const std::filesystem::path& d) { std::filesystem::permissions(d, std::filesystem::perms(0555)); },
       true, RLIM_INFINITY},
      {"full disk", [](const std::filesystem::path&) {}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    MakeHealthyStore(dir.path());
    const std::string before = Bytes(dir.path() / "save.db");
    HandToUnprivileged(dir.path());
    c.prepare(dir.path());
    // The body returns text instead of using EXPECT, because a failure recorded by the test
    // framework inside the forked child would vanish when that child exits.
    std::string failure = InChild(
        [&]() -> std::string {
          LogCapture log;
          auto store = KeyValueStore::Open(dir.path());
          if (!store.ok()) return "open failed: " + store.error();
          KeyValueStore& s = *store.value();
          if (s.LoadInt("coin") != 5) return "the saved value was not read";
          if (s.savingOff().empty()) return "savingOff() says nothing";
          // Play goes on: values saved now read back for the rest of the run.
          if (!s.Save("coin", 6).ok() || s.LoadInt("coin") != 6) return "the run's own saves do not hold";
          // Counting newlines checks the whole log: the open and the save after it may produce one
          // line between them, and it must be the one about playing without saving.
          if (log.Count("\n") != 1 || !log.Contains("without saving")) return "expected one line, got: " + log.text();
          return "";
        },
        c.unprivileged, c.maxFileBytes);
    if (failure == "skip") GTEST_SKIP() << "cannot drop to an unprivileged user";
    EXPECT_EQ(failure, "");
    // Permissions are put back so the reopening below can write again; otherwise it would also run
    // with saving off and the last check would fail.
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0700));
    std::filesystem::permissions(dir.path() / "save.db", std::filesystem::perms(0600));
    EXPECT_TRUE(CorruptCopies(dir.path()).empty());
    EXPECT_TRUE(Bytes(dir.path() / "save.db") == before) << "the file was changed";
    auto again = OpenIn(dir.path());
    ASSERT_TRUE(again);
    // The child's 6 lasted only for its own run. The file still holds the 5 from before, and
    // saving is on again once the obstacle is gone.
    EXPECT_EQ(again->LoadInt("coin"), 5);
    EXPECT_EQ(again->savingOff(), "");
  }
}

// An unreadable file is not treated as a damaged one: no copy is set aside, the bytes stay the
// same, and the caller gets an error instead of an empty store that would look like lost progress.
TEST(KeyValueStore, AFileThatCannotBeReadIsLeftAloneAndTheOpenFails) {
  TempDir dir;
  MakeHealthyStore(dir.path());
  const std::string before = Bytes(dir.path() / "save.db");
  HandToUnprivileged(dir.path());
  std::filesystem::permissions(dir.path() / "save.db", std::filesystem::perms::none);
  std::string failure = InChild(
      [&]() -> std::string {
        auto store = KeyValueStore::Open(dir.path());
        if (store.ok()) return "opened a file it cannot read";
        if (store.error().find("cannot read") == std::string::npos) return "unclear error: " + store.error();
        return "";
      },
      true);
  if (failure == "skip") GTEST_SKIP() << "cannot drop to an unprivileged user";
  EXPECT_EQ(failure, "");
  // Read access has to return before Bytes can compare the content when the tests do not run as
  // root.
  std::filesystem::permissions(dir.path() / "save.db", std::filesystem::perms(0600));
  EXPECT_TRUE(CorruptCopies(dir.path()).empty());
  EXPECT_TRUE(Bytes(dir.path() / "save.db") == before);
}

TEST(KeyValueStore, TheDiskFillingUpWhilePlayingLosesNothingSaved) {
  TempDir dir;
  MakeHealthyStore(dir.path());
  // Cap every file at the sizes they have once the store is open and warm, so the next write
  // that grows the log fails as on a full disk.
  std::string failure = InChild(
      [&]() -> std::string {
        auto store = KeyValueStore::Open(dir.path());
        if (!store.ok()) return store.error();
        KeyValueStore& s = *store.value();
        // This first save brings the log and its index into being, so their sizes are included in
        // the measurement that follows.
        if (!s.Save("warm", 1).ok()) return "the first save failed";
        uintmax_t biggest = 0;
        // The limit is one number for the whole process, so the largest file sets it. Smaller
        // files may still grow up to it, which is why the first big saves can succeed.
        for (auto& e : std::filesystem::directory_iterator(dir.path()))
          if (e.is_regular_file()) biggest = std::max(biggest, e.file_size());
        rlimit cap{biggest, biggest};
        // InChild ignores this signal only when it sets a cap itself, and here it was given none.
        // By default the signal would end the child at the first oversized write.
        signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &cap);
        LogCapture log;
        bool failed = false;
        // Stops at the first refused save. 200 values of 4000 bytes come to 800,000 bytes, so the
        // loop is bounded yet writes far more than the small store held when the cap was set.
        for (int i = 0; i < 200 && !failed; ++i) failed = !s.Save("big" + std::to_string(i), std::string(4000, 'x')).ok();
        if (!failed) return "saves never failed under the cap";
        if (s.savingOff().empty()) return "savingOff() says nothing while saves fail";
        (void)s.Save("more", 1);
        if (log.Count("\n") != 1) return "expected one line for the failing saves, got: " + log.text();
        return "";
      },
      false);
  EXPECT_EQ(failure, "");
  EXPECT_TRUE(CorruptCopies(dir.path()).empty());
  auto again = OpenIn(dir.path());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->LoadInt("coin"), 5);
  EXPECT_EQ(again->LoadInt("warm"), 1);
  // The cap ended with the child, so the same folder takes new saves again, with everything saved
  // before the failure still present.
  EXPECT_TRUE(again->Save("after", 2).ok());
}

TEST(KeyValueStore, ASecondStoreOnTheSameFolderIsRefusedAtOnce) {
  TempDir dir;
  auto first = OpenIn(dir.path());
  ASSERT_TRUE(first);
  ASSERT_TRUE(first->Save("coin", 1).ok());
  // From another process, as a second game would be.
  std::string failure = InChild(
      [&]() -> std::string {
        auto second = KeyValueStore::Open(dir.path());
        if (second.ok()) return "a second store opened beside the first";
        // The child's parent is this test process, which holds the first store, so the message
        // must name the actual holder.
        if (second.error().find("in use by another game (process " + std::to_string(getppid()) + ")") == std::string::npos)
          return "unclear error: " + second.error();
        return "";
      },
      false);
  EXPECT_EQ(failure, "");
  // Closing the first store must free the folder; the next open succeeds only if nothing stays
  // behind that still marks it as in use.
  first.reset();
  auto later = OpenIn(dir.path());
  ASSERT_TRUE(later);
  EXPECT_EQ(later->LoadInt("coin"), 1);
}

TEST(KeyValueStore, AFolderThatCannotHoldTheStoreIsAnError) {
  TempDir dir;
  std::filesystem::path notAFolder = dir.path() / "file";
  // A plain file stands where the folder should be, so no store can be made inside it, whatever
  // the user's rights.
  std::ofstream(notAFolder) << "x";
  auto store = KeyValueStore::Open(notAFolder);
  ASSERT_FALSE(store.ok());
  EXPECT_NE(store.error().find(notAFolder.string()), std::string::npos) << store.error();
}

namespace {

// Runs SQL on a database file outside the store, as another program would; with keepLog, a
// log-mode database keeps its log beside it, as one still in use does.
void RunSql(const std::filesystem::path& file, const char* sql, bool keepLog = false) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // Closing the last connection normally folds the log into the database and deletes it. This
  // switch turns that off, so the -wal file stays on disk.
  if (keepLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

// Opens read-only so that the probe neither creates nor marks a file. If the open or the prepare
// fails, there is no row to step to and the result is -1.
int ApplicationId(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &st, nullptr);
  int id = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
  sqlite3_finalize(st);
  sqlite3_close(db);
  return id;
}

// A sorted set, because directory order is unspecified and two listings could otherwise differ
// without any change.
std::set<std::string> Names(const std::filesystem::path& dir) {
  std::set<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

}  // namespace

// Another program's database under the store's name is never written to nor moved: the open fails
// and says whose it is not.
TEST(KeyValueStore, AnotherProgramsDatabaseIsRefusedAndLeftUntouched) {
  // The cases come progressively closer to a real save: foreign tables, a kv table with other
  // columns, the right kv table with a stranger beside it, and a file whose only content is a
  // foreign application id.
  const struct {
    const char* name;
    const char* sql;
    bool keepLog;
  } cases[] = {
      {"tables of its own", "CREATE TABLE users (id INTEGER, name TEXT); INSERT INTO users VALUES (1, 'ann');", false},
      {"its own kv table", "CREATE TABLE kv (a INTEGER);", false},
      {"our table beside its own", "CREATE TABLE kv (key TEXT PRIMARY KEY, type TEXT, value); CREATE TABLE notes (t TEXT);", false},
      {"another mark", "PRAGMA application_id = 1234;", false},
      {"in log mode with its log", "PRAGMA journal_mode = WAL; CREATE TABLE users (id INTEGER); INSERT INTO users VALUES (1);", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    RunSql(dir.path() / "save.db", c.sql, c.keepLog);
    if (c.keepLog) {
      // Checks the setup itself: without a log on disk, this case would not show that a foreign
      // log is left alone.
      ASSERT_TRUE(std::filesystem::exists(dir.path() / "save.db-wal"));
    }
    const std::string before = Bytes(dir.path() / "save.db"), logBefore = Bytes(dir.path() / "save.db-wal");
    auto namesBefore = Names(dir.path());
    namesBefore.erase("save.db-shm");  // the index of a log, made by any reader of it
    auto store = KeyValueStore::Open(dir.path());
    ASSERT_FALSE(store.ok());
    EXPECT_NE(store.error().find("is not this game's save store"), std::string::npos) << store.error();
    EXPECT_NE(store.error().find("left as it is"), std::string::npos) << store.error();
    EXPECT_TRUE(Bytes(dir.path() / "save.db") == before) << "the other program's file was changed";
    EXPECT_TRUE(Bytes(dir.path() / "save.db-wal") == logBefore) << "its log was changed";
    auto namesAfter = Names(dir.path());
    // The lock file and the log index may appear during the refused open. Any other new, missing
    // or renamed file makes the two sets differ.
    namesAfter.erase("save.db.lock");
    namesAfter.erase("save.db-shm");
    EXPECT_EQ(namesAfter, namesBefore) << "files were made or moved beside it";
  }
}

// A save made before the store marked its files opens with everything in it, and is marked.
TEST(KeyValueStore, AnUnmarkedSaveOfOursOpensWithItsValuesAndIsMarked) {
  TempDir dir;
  MakeHealthyStore(dir.path());
  // MakeHealthyStore leaves a marked file. Zero is SQLite's default application id, so this makes
  // it look like a save that was never marked.
  RunSql(dir.path() / "save.db", "PRAGMA application_id = 0;");
  ASSERT_EQ(ApplicationId(dir.path() / "save.db"), 0);
  {
    auto store = OpenIn(dir.path());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->LoadInt("coin"), 5);
  }
  EXPECT_EQ(ApplicationId(dir.path() / "save.db"), KeyValueStore::kApplicationId);
  EXPECT_TRUE(CorruptCopies(dir.path()).empty());
  // A fresh store is marked from the start.
  TempDir fresh;
  // The returned pointer is a temporary that dies within this statement, so the store is closed
  // before its file is probed.
  ASSERT_TRUE(OpenIn(fresh.path()));
  EXPECT_EQ(ApplicationId(fresh.path() / "save.db"), KeyValueStore::kApplicationId);
}

// A link among the store's files would have it write wherever the link points (or, for the lock,
// run unguarded): the open fails naming the link, and the link and its target stay as they are.
TEST(KeyValueStore, SymbolicLinksInTheDataFolderAreRefused) {
  for (const char* name : {"save.db", "save.db-wal", "save.db-shm", "save.db.lock"}) {
    SCOPED_TRACE(name);
    TempDir dir, elsewhere;
    const std::filesystem::path target = elsewhere.path() / "other.db";
    RunSql(target, "CREATE TABLE users (id INTEGER);");
    const std::string before = Bytes(target);
    // For the three companion files a good store is made first, so the link is the only thing
    // wrong with the folder. For save.db the link itself takes the store's place.
    if (std::string(name) != "save.db") MakeHealthyStore(dir.path());
    // Creating a link fails if the name is taken, as it can be by a lock file from the setup.
    // Removing a name that does not exist is not an error.
    std::filesystem::remove(dir.path() / name);
    std::filesystem::create_symlink(target, dir.path() / name);
    auto store = KeyValueStore::Open(dir.path());
    ASSERT_FALSE(store.ok());
    EXPECT_NE(store.error().find(std::string(name) + " is a symbolic link"), std::string::npos) << store.error();
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / name));
    EXPECT_TRUE(Bytes(target) == before) << "the link's target was written";
  }
}

// A lock file that cannot be held stops the game instead of letting it run unguarded.
TEST(KeyValueStore, ALockThatCannotBeTakenStopsTheOpen) {
  TempDir dir;
  // A directory in the lock's place blocks it even for root, whom permission bits would not stop.
  std::filesystem::create_directory(dir.path() / "save.db.lock");
  auto store = KeyValueStore::Open(dir.path());
  ASSERT_FALSE(store.ok());
  EXPECT_NE(store.error().find("save.db.lock is not a plain file"), std::string::npos) << store.error();
  // No database may exist yet, which shows the lock is dealt with before any save file is created.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "save.db"));
}

TEST(SaveService, StartsInMemoryAndMovesToTheDataFolder) {
  TempDir dir;
  {
    // The world and its store are torn down at the end of this scope, so the second world opens
    // the folder after the first has let go of it.
    test::TestWorld world;
    auto* save = world.Service<SaveService>();
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->store().file().empty());
    ASSERT_TRUE(save->UseDataDirectory(dir.path()).ok());
    EXPECT_TRUE(save->store().Save("Data.txt?tag=CURRENT_LEVEL", 2).ok());
  }
  test::TestWorld again;
  ASSERT_TRUE(again.Service<SaveService>()->UseDataDirectory(dir.path()).ok());
  EXPECT_EQ(again.Service<SaveService>()->store().LoadInt("Data.txt?tag=CURRENT_LEVEL"), 2);
}
