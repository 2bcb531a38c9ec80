#include "platform/save/KeyValueStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <tuple>
#include <cstring>

#include <chrono>
#include <ctime>
#include <system_error>

#include "platform/core/Log.h"

namespace rescue {
namespace {

constexpr const char* kFileName = "save.db";

const char* TypeName(KeyValueStore::ValueType t) {
  switch (t) {
    case KeyValueStore::ValueType::Int: return "int";
    case KeyValueStore::ValueType::String: return "string";
    case KeyValueStore::ValueType::Bool: return "bool";
  }
  return "?";
}

bool TypeFromName(std::string_view name, KeyValueStore::ValueType& out) {
  for (auto t : {KeyValueStore::ValueType::Int, KeyValueStore::ValueType::String, KeyValueStore::ValueType::Bool})
    if (name == TypeName(t)) { out = t; return true; }
  return false;
}

std::string SqliteError(sqlite3* db, int rc) {
  return db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(rc));
}

const char* Text(std::string_view v) { return v.data() ? v.data() : ""; }

// Only a file that is not a database, or is one whose pages are damaged, is worth moving aside;
// busy means someone else has it for now, and everything else (no permission, a full disk, an
// I/O error) says nothing about the file itself.
KeyValueStore::Fault Classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_OK: return KeyValueStore::Fault::None;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return KeyValueStore::Fault::Busy;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_ERROR:  // our fixed statements fail so only on someone else's schema
      return KeyValueStore::Fault::Damage;
    default: return KeyValueStore::Fault::Unusable;
  }
}

// Holds <dir>/save.db.lock for the life of the store; the kernel lets go when the process ends,
// however it ends. -1 (with no error) when the folder cannot take the file: nobody can write
// there then, so there is nothing to guard. Any other lock that cannot be taken stops the game:
// running unguarded would let two games write one store.
Result<int> LockFolder(const std::filesystem::path& dir) {
  std::filesystem::path path = dir / "save.db.lock";
  const std::string advice = "; remove it, or give this game another --data-dir";
  const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | flags, 0600);
  if (fd < 0 && errno != ELOOP) fd = ::open(path.c_str(), O_RDONLY | flags);
  if (fd < 0) {
    int err = errno;
    if (err == ELOOP)
      return Error{path.string() + " is a symbolic link; links in the data folder are not followed, and without its own lock file the game cannot keep a second game off its saves" + advice};
    if ((err == EACCES || err == EROFS || err == EPERM) && ::access(dir.c_str(), W_OK) != 0) return -1;
    return Error{path.string() + ": cannot take the lock that keeps a second game off this data folder (" +
                 std::strerror(err) + ")" + advice};
  }
  if (struct stat st {}; ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Error{path.string() + " is not a plain file, so the game cannot lock its data folder" + advice};
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    char buf[32] = {};
    ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    ::close(fd);
    if (err != EWOULDBLOCK)
      return Error{path.string() + ": cannot take the lock that keeps a second game off this data folder (" +
                   std::strerror(err) + ")" + advice};
    std::string holder = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
    return Error{dir.string() + " is in use by another game" + (holder.empty() ? "" : " (process " + holder + ")") +
                 "; close it first, or give this one another --data-dir"};
  }
  // Who holds it, for the message the next game prints; the lock works without it.
  std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
  return fd;
}

// The store's file and its journals are plain files of its own: a link would have the store
// write into whatever it points at, so the store refuses to start and leaves everything as it is.
Status RefuseLinks(const std::filesystem::path& file) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::filesystem::path side = file.string() + suffix;
    struct stat st {};
    if (::lstat(side.c_str(), &st) != 0) continue;
    if (S_ISLNK(st.st_mode))
      return Error{side.string() + " is a symbolic link; links in the data folder are not followed, so the save store is left as it is. Put the file itself there, or give another --data-dir"};
    if (!S_ISREG(st.st_mode))
      return Error{side.string() + " is not a plain file; it is left as it is. Move it away, or give another --data-dir"};
  }
  return {};
}

// Runs a statement with no parameters; only for fixed schema and pragma text.
Status Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
  if (rc == SQLITE_OK) return {};
  std::string message = err ? err : SqliteError(db, rc);
  sqlite3_free(err);
  return Error{message};
}

std::string UtcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

void SyncDirectory(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Moves the damaged file and its journal files aside, never deleting anything. Returns the new name.
Result<std::filesystem::path> MoveAside(const std::filesystem::path& file) {
  std::filesystem::path dir = file.parent_path();
  std::string base = file.filename().string() + ".corrupt-" + UtcStamp();
  std::filesystem::path target = dir / base;
  std::error_code ec;
  for (int n = 1; std::filesystem::exists(target, ec) || std::filesystem::exists(target.string() + "-wal", ec); ++n)
    target = dir / (base + "-" + std::to_string(n));
  std::filesystem::rename(file, target, ec);
  if (ec) return Error{"cannot move " + file.string() + " aside: " + ec.message()};
  // The journal files belong to the damaged file; a fresh store must not replay them.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::filesystem::path side = file.string() + suffix;
    if (std::filesystem::exists(side, ec)) {
      std::filesystem::rename(side, target.string() + suffix, ec);
      if (ec) return Error{"cannot move " + side.string() + " aside: " + ec.message()};
    }
  }
  SyncDirectory(dir);
  return target;
}

}  // namespace

KeyValueStore::~KeyValueStore() {
  sqlite3_finalize(select_);
  sqlite3_finalize(upsert_);
  if (db_) sqlite3_close_v2(db_);
  if (lockFd_ >= 0) ::close(lockFd_);
}

Status KeyValueStore::Prepare(Fault& fault, bool readOnly) {
  fault = Fault::None;
  bool marked = false;
  auto fail = [&](const std::string& message) {
    fault = Classify(sqlite3_extended_errcode(db_));
    if (fault == Fault::None) fault = Fault::Unusable;
    return Status(Error{message});
  };
  if (auto s = Exec(db_, "PRAGMA busy_timeout = 5000;"); !s) return fail(s.error());
  if (!file_.empty()) {
    // Look before touching anything, so a file that is moved aside stays as it was found.
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(SqliteError(db_, rc));
    rc = sqlite3_step(check);
    std::string verdict = rc == SQLITE_ROW && sqlite3_column_text(check, 0)
                              ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0))
                              : SqliteError(db_, rc);
    bool readFailed = rc != SQLITE_ROW;
    sqlite3_finalize(check);
    if (readFailed) return fail(verdict);
    if (verdict != "ok") {
      // Keep the report to one short line.
      for (char& c : verdict)
        if (c == '\n') c = ' ';
      if (verdict.size() > 160) verdict = verdict.substr(0, 160) + "...";
      fault = Fault::Damage;
      return Error{"integrity check failed: " + verdict};
    }
    auto text = [&](const char* sql, std::string& out) {
      sqlite3_stmt* query = nullptr;
      int qrc = sqlite3_prepare_v2(db_, sql, -1, &query, nullptr);
      if (qrc == SQLITE_OK) qrc = sqlite3_step(query);
      out = qrc == SQLITE_ROW && sqlite3_column_text(query, 0) ? reinterpret_cast<const char*>(sqlite3_column_text(query, 0)) : "";
      sqlite3_finalize(query);
      return qrc == SQLITE_ROW || qrc == SQLITE_DONE ? SQLITE_OK : qrc;
    };
    // A table of ours has exactly these columns.
    std::string columns, mark, others;
    if (int qrc = text("SELECT group_concat(name, ',') FROM pragma_table_info('kv')", columns); qrc != SQLITE_OK)
      return fail(SqliteError(db_, qrc));
    if (int qrc = text("PRAGMA application_id", mark); qrc != SQLITE_OK) return fail(SqliteError(db_, qrc));
    if (int qrc = text("SELECT group_concat(name, ', ') FROM sqlite_schema WHERE name <> 'kv' AND name NOT LIKE 'sqlite_%'", others);
        qrc != SQLITE_OK)
      return fail(SqliteError(db_, qrc));
    const bool ourLayout = columns.empty() || columns == "key,type,value";
    marked = mark == std::to_string(kApplicationId);
    // Unmarked, it is an old file of ours only when it holds nothing but our table; anything else
    // belongs to another program, and nothing is written into it.
    if (!marked && (mark != "0" || !others.empty() || !ourLayout)) {
      fault = Fault::Foreign;
      if (mark != "0") return Error{"it is another program's database (application id " + mark + ")"};
      return Error{"it is another program's database (it holds " +
                   (others.empty() ? "a table kv of columns " + columns : "the tables " + others) + ")"};
    }
    if (!ourLayout) {
      fault = Fault::Damage;
      return Error{"unexpected table layout (" + columns + ")"};
    }
    if (readOnly) return {};
    if (auto s = Exec(db_, "PRAGMA journal_mode = WAL;"); !s) return fail(s.error());
    if (auto s = Exec(db_, "PRAGMA synchronous = FULL;"); !s) return fail(s.error());
  }
  if (auto s = Exec(db_,
                    "CREATE TABLE IF NOT EXISTS kv ("
                    " key TEXT PRIMARY KEY NOT NULL,"
                    " type TEXT NOT NULL CHECK (type IN ('int', 'string', 'bool')),"
                    " value NOT NULL) WITHOUT ROWID;");
      !s)
    return fail(s.error());
  int rc = sqlite3_prepare_v3(db_, "SELECT type, value FROM kv WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                              &select_, nullptr);
  if (rc != SQLITE_OK) return fail("unexpected table layout: " + SqliteError(db_, rc));
  rc = sqlite3_prepare_v3(db_,
                          "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3)"
                          " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                          -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  if (rc != SQLITE_OK) return fail("unexpected table layout: " + SqliteError(db_, rc));
  // A file with a write-protected mode opens read-only without a word; say so now, not at the
  // first save.
  if (!file_.empty() && sqlite3_db_readonly(db_, "main") == 1) {
    fault = Fault::Unusable;
    return Error{SqliteError(nullptr, SQLITE_READONLY)};
  }
  if (!file_.empty() && !marked) {
    const std::string sql = "PRAGMA application_id = " + std::to_string(kApplicationId) + ";";
    if (auto s = Exec(db_, sql.c_str()); !s) return fail(s.error());
  }
  return {};
}

Status KeyValueStore::CopyFrom(KeyValueStore& other) {
  sqlite3_stmt* rows = nullptr;
  int rc = sqlite3_prepare_v2(other.db_, "SELECT key, type, value FROM kv", -1, &rows, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(rows);
    // No table yet: an empty store.
    return (rc & 0xff) == SQLITE_ERROR ? Status() : Status(Error{SqliteError(other.db_, rc)});
  }
  while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
    sqlite3_reset(upsert_);
    for (int i = 0; i < 3; ++i) sqlite3_bind_value(upsert_, i + 1, sqlite3_column_value(rows, i));
    int put = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    if (put != SQLITE_DONE) {
      sqlite3_finalize(rows);
      return Error{SqliteError(db_, put)};
    }
  }
  sqlite3_finalize(rows);
  if (rc != SQLITE_DONE) return Error{SqliteError(other.db_, rc)};
  return {};
}

namespace {

std::string ImmutableUri(const std::filesystem::path& file) {
  std::string uri = "file:";
  for (unsigned char c : file.string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    }
  }
  return uri + "?immutable=1";
}

std::string ForeignMessage(const std::filesystem::path& file, const std::string& why) {
  return file.string() + " is not this game's save store: " + why +
         "; it is left as it is. Move it away, or give another --data-dir";
}

}  // namespace

Result<std::unique_ptr<KeyValueStore>> KeyValueStore::Open(const std::filesystem::path& directory) {
  std::filesystem::path file = directory / kFileName;
  if (std::error_code ec; !std::filesystem::is_directory(directory, ec))
    return Error{file.string() + ": cannot open the save store: " + directory.string() + " is not a folder"};
  auto lock = LockFolder(directory);
  if (!lock.ok()) return Error{lock.error()};
  if (auto s = RefuseLinks(file); !s) return Error{s.error()};
  int lockFd = lock.value();
  struct LockGuard {
    int& fd;
    ~LockGuard() {
      if (fd >= 0) ::close(fd);
    }
  } guard{lockFd};
  auto handOver = [&](std::unique_ptr<KeyValueStore>& store) {
    store->lockFd_ = lockFd;
    lockFd = -1;
  };
  auto connect = [&](int flags, bool readOnly, Fault& fault, const std::string& uri = "") {
    std::unique_ptr<KeyValueStore> store(new KeyValueStore());
    store->file_ = file;
    int rc = sqlite3_open_v2(uri.empty() ? file.c_str() : uri.c_str(), &store->db_,
                             flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    Status status = Status(Error{SqliteError(store->db_, rc)});
    if (rc == SQLITE_OK) {
      // Until the file is known to be ours, closing must not fold a log into it.
      sqlite3_db_config(store->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      status = store->Prepare(fault, readOnly);
      if (status) sqlite3_db_config(store->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    } else {
      fault = Classify(rc);
    }
    return std::pair{std::move(store), status};
  };
  std::error_code ec;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const bool existed = std::filesystem::exists(file, ec) && std::filesystem::file_size(file, ec) > 0;
    Fault fault = Fault::None;
    auto [store, status] = connect(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, false, fault);
    if (status) {
      store->persistent_ = true;
      handOver(store);
      return std::move(store);
    }
    store.reset();  // close before looking at the file again
    if (fault == Fault::Busy)
      return Error{file.string() + ": the save store is held by another program: " + status.error()};
    if (fault == Fault::Foreign) return Error{ForeignMessage(file, status.error())};
    if (fault == Fault::Unusable) {
      // Nothing wrong with the file, or no file at all: keep it as it is and play on from what
      // it holds, in memory.
      std::unique_ptr<KeyValueStore> memory = OpenInMemory();
      if (existed) {
        Fault roFault = Fault::None;
        auto [reader, readStatus] = connect(SQLITE_OPEN_READONLY, true, roFault);
        // Reading a log-mode file wants its shared-memory file made beside it; where nothing can
        // be made and no log is waiting, the file alone holds every value and reads as it stands.
        std::filesystem::path wal = file.string() + "-wal";
        if (!readStatus && !(std::filesystem::exists(wal, ec) && std::filesystem::file_size(wal, ec) > 0)) {
          reader.reset();
          std::tie(reader, readStatus) = connect(SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, true, roFault, ImmutableUri(file));
        }
        if (roFault == Fault::Foreign) return Error{ForeignMessage(file, readStatus.error())};
        if (!readStatus)
          return Error{file.string() + ": cannot read the save store (" + readStatus.error() +
                       "); it is left as it is. Make it readable, or give another --data-dir"};
        if (auto s = memory->CopyFrom(*reader); !s)
          return Error{file.string() + ": cannot read the save store (" + s.error() + "); it is left as it is"};
      }
      memory->file_ = file;
      memory->savingOff_ = status.error();
      Log::Error(file.string() + ": cannot save there (" + status.error() + "); " +
                 (existed ? "the saved progress is kept as it is and " : "") +
                 "the game plays on without saving");
      handOver(memory);
      return memory;
    }
    if (attempt == 1) return Error{file.string() + ": cannot start a fresh save store: " + status.error()};
    if (!std::filesystem::exists(file, ec))
      return Error{file.string() + ": cannot make the save store: " + status.error()};
    auto moved = MoveAside(file);
    if (!moved.ok()) return Error{file.string() + ": damaged (" + status.error() + ") and " + moved.error()};
    Log::Error(file.string() + " is damaged (" + status.error() + "); moved it to " + moved.value().string() +
               " and started a fresh save store");
  }
  return Error{file.string() + ": cannot open the save store"};
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
  std::unique_ptr<KeyValueStore> store(new KeyValueStore());
  int rc = sqlite3_open_v2(":memory:", &store->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  Fault fault = Fault::None;
  Status status = rc == SQLITE_OK ? store->Prepare(fault) : Status(Error{SqliteError(store->db_, rc)});
  if (!status) {
    // Only an out-of-memory machine gets here; nothing sensible is left to run on.
    Log::Error("cannot start an in-memory save store: " + status.error());
    std::abort();
  }
  return store;
}

bool KeyValueStore::Find(std::string_view key, ValueType* type) const {
  sqlite3_reset(select_);
  sqlite3_bind_text(select_, 1, Text(key), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(select_);
  if (rc == SQLITE_ROW) {
    auto* name = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
    if (type && (!name || !TypeFromName(name, *type))) {
      Log::Error("save store: key '" + std::string(key) + "' has an unknown type");
      return false;
    }
    return true;
  }
  if (rc != SQLITE_DONE) Log::Error("save store: cannot read '" + std::string(key) + "': " + SqliteError(db_, rc));
  return false;
}

bool KeyValueStore::FindTyped(std::string_view key, ValueType wanted) const {
  ValueType stored{};
  if (!Find(key, &stored)) {
    sqlite3_reset(select_);
    return false;
  }
  if (stored == wanted) return true;
  sqlite3_reset(select_);
  std::string k(key);
  if (warnedKeys_.insert(k).second)
    Log::Warning("save store: key '" + k + "' holds a " + TypeName(stored) + ", not a " + TypeName(wanted) +
                 "; reading the missing value");
  return false;
}

bool KeyValueStore::Has(std::string_view key) const {
  bool found = Find(key, nullptr);
  sqlite3_reset(select_);
  return found;
}

std::optional<KeyValueStore::ValueType> KeyValueStore::TypeOf(std::string_view key) const {
  ValueType type{};
  bool found = Find(key, &type);
  sqlite3_reset(select_);
  if (!found) return std::nullopt;
  return type;
}

int KeyValueStore::LoadInt(std::string_view key) const {
  if (!FindTyped(key, ValueType::Int)) return 0;
  int value = sqlite3_column_int(select_, 1);
  sqlite3_reset(select_);
  return value;
}

std::string KeyValueStore::LoadString(std::string_view key) const {
  if (!FindTyped(key, ValueType::String)) return {};
  auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 1));
  std::string value = text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(select_, 1))) : std::string();
  sqlite3_reset(select_);
  return value;
}

bool KeyValueStore::LoadBool(std::string_view key) const {
  if (!FindTyped(key, ValueType::Bool)) return false;
  bool value = sqlite3_column_int(select_, 1) != 0;
  sqlite3_reset(select_);
  return value;
}

Status KeyValueStore::Write(std::string_view key, ValueType type, const std::function<int(sqlite3_stmt*)>& bindValue) {
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  int rc = sqlite3_bind_text(upsert_, 1, Text(key), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (rc == SQLITE_OK) rc = sqlite3_bind_text(upsert_, 2, TypeName(type), -1, SQLITE_STATIC);
  if (rc == SQLITE_OK) rc = bindValue(upsert_);
  if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  // Autocommit: a finished step is a committed, synced transaction.
  if (rc != SQLITE_DONE) {
    std::string why = SqliteError(db_, rc);
    NoteWriteResult(why);
    return Error{"save store: cannot save '" + std::string(key) + "': " + why};
  }
  NoteWriteResult({});
  warnedKeys_.erase(std::string(key));
  return {};
}

void KeyValueStore::NoteWriteResult(const std::string& failure) {
  if (!persistent_) return;
  // One line when saving stops working and one when it works again, not one per save.
  if (!failure.empty() && failure != savingOff_)
    Log::Error(file_.string() + ": cannot save (" + failure + "); the game goes on and keeps trying");
  else if (failure.empty() && !savingOff_.empty())
    Log::Info(file_.string() + ": saving works again");
  savingOff_ = failure;
}

Status KeyValueStore::Save(std::string_view key, int value) {
  return Write(key, ValueType::Int, [value](sqlite3_stmt* s) { return sqlite3_bind_int(s, 3, value); });
}

Status KeyValueStore::Save(std::string_view key, std::string_view value) {
  return Write(key, ValueType::String, [value](sqlite3_stmt* s) {
    return sqlite3_bind_text(s, 3, Text(value), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  });
}

Status KeyValueStore::Save(std::string_view key, bool value) {
  return Write(key, ValueType::Bool, [value](sqlite3_stmt* s) { return sqlite3_bind_int(s, 3, value ? 1 : 0); });
}

}  // namespace rescue
