#include "platform/save/KeyValueStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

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

// A busy or locked file belongs to someone else for now; everything else means the file is unusable.
bool IsTransient(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM || primary == SQLITE_INTERRUPT;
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
}

Status KeyValueStore::Prepare(bool& transient) {
  transient = false;
  auto fail = [&](const std::string& message) {
    transient = IsTransient(sqlite3_extended_errcode(db_));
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
    bool busy = rc != SQLITE_ROW && IsTransient(sqlite3_extended_errcode(db_));
    sqlite3_finalize(check);
    if (busy) return fail(verdict);
    if (verdict != "ok") {
      // Keep the report to one short line.
      for (char& c : verdict)
        if (c == '\n') c = ' ';
      if (verdict.size() > 160) verdict = verdict.substr(0, 160) + "...";
      return Error{"integrity check failed: " + verdict};
    }
    // A table of ours has exactly these columns; any other is someone else's file.
    rc = sqlite3_prepare_v2(db_, "SELECT group_concat(name, ',') FROM pragma_table_info('kv')", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(SqliteError(db_, rc));
    rc = sqlite3_step(check);
    std::string columns = rc == SQLITE_ROW && sqlite3_column_text(check, 0)
                              ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0))
                              : "";
    sqlite3_finalize(check);
    if (!columns.empty() && columns != "key,type,value") return Error{"unexpected table layout (" + columns + ")"};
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
  return {};
}

Result<std::unique_ptr<KeyValueStore>> KeyValueStore::Open(const std::filesystem::path& directory) {
  std::filesystem::path file = directory / kFileName;
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::unique_ptr<KeyValueStore> store(new KeyValueStore());
    store->file_ = file;
    int rc = sqlite3_open_v2(file.c_str(), &store->db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    bool transient = IsTransient(rc);
    Status status = rc == SQLITE_OK ? store->Prepare(transient) : Status(Error{SqliteError(store->db_, rc)});
    if (status) return store;
    store.reset();  // close before moving the file
    // Another process holding the file is no damage: leave it alone.
    if (transient) return Error{file.string() + ": the save store is busy: " + status.error()};
    if (attempt == 1) return Error{file.string() + ": cannot start a fresh save store: " + status.error()};
    std::error_code ec;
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
  bool transient = false;
  Status status = rc == SQLITE_OK ? store->Prepare(transient) : Status(Error{SqliteError(store->db_, rc)});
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
    std::string message = "save store: cannot save '" + std::string(key) + "': " + SqliteError(db_, rc);
    Log::Error(message);
    return Error{message};
  }
  warnedKeys_.erase(std::string(key));
  return {};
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
