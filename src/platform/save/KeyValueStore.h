#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rescue {

// Typed values under string keys, kept in one SQLite table (one row per key with its type).
// Every Save is committed (WAL, synchronous=FULL) before it returns. A key loaded as another type
// than it was saved with reads that type's missing value (0, "", false) and warns once.
class KeyValueStore {
 public:
  enum class ValueType { Int, String, Bool };
  // What kind of failure an open or a write met: someone else holds the file, the file is damaged,
  // it cannot be used here (permissions, a full disk, I/O) though nothing says it is damaged, or it
  // is another program's database.
  enum class Fault { None, Busy, Damage, Unusable, Foreign };
  // The mark in the database header that says the file is this game's store.
  static constexpr int kApplicationId = 0x5252756E;

  // Opens <directory>/save.db and holds <directory>/save.db.lock for as long as it is open, so two
  // games never share one folder. Only a damaged file (not a database, or failing its integrity
  // check) is moved aside to save.db.corrupt-<UTC time> (with its journal files), reported in one
  // error line, and a fresh store started. A healthy file that cannot be written (full disk,
  // read-only file or folder) stays where it is: its values are read into memory and the store
  // plays on without saving (savingOff() says why, in one logged line). It fails, touching
  // nothing, when another game holds the folder, the file exists but cannot be read, it or its
  // journals are symbolic links, or it is another program's database: one not marked as ours
  // (kApplicationId) that holds tables of its own. An unmarked file of ours is marked.
  static Result<std::unique_ptr<KeyValueStore>> Open(const std::filesystem::path& directory);
  // A store that lives in memory only (tests and runs with no data folder).
  static std::unique_ptr<KeyValueStore> OpenInMemory();

  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  bool Has(std::string_view key) const;
  // The type a key was saved with; empty when it is missing.
  std::optional<ValueType> TypeOf(std::string_view key) const;
  int LoadInt(std::string_view key) const;
  std::string LoadString(std::string_view key) const;
  bool LoadBool(std::string_view key) const;

  Status Save(std::string_view key, int value);
  Status Save(std::string_view key, std::string_view value);
  Status Save(std::string_view key, const char* value) { return Save(key, std::string_view(value)); }
  Status Save(std::string_view key, const std::string& value) { return Save(key, std::string_view(value)); }
  Status Save(std::string_view key, bool value);

  // The database file, empty for an in-memory store.
  const std::filesystem::path& file() const { return file_; }
  // Why saves are not reaching the disk: empty while they do (and always for an in-memory store).
  // Set for a store that plays on without saving, and while writes fail (a full disk); a write
  // that succeeds again clears it.
  const std::string& savingOff() const { return savingOff_; }

 private:
  KeyValueStore() = default;
  // Readies an open connection; on failure `fault` says what kind of failure it was.
  Status Prepare(Fault& fault, bool readOnly = false);
  // Copies every row of a readable file into this (in-memory) store.
  Status CopyFrom(KeyValueStore& other);
  void NoteWriteResult(const std::string& failure);
  // Steps the select for key; true with the row's type when a row exists.
  bool Find(std::string_view key, ValueType* type) const;
  bool FindTyped(std::string_view key, ValueType wanted) const;
  Status Write(std::string_view key, ValueType type, const std::function<int(sqlite3_stmt*)>& bindValue);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::filesystem::path file_;
  bool persistent_ = false;  // writes go to file_
  std::string savingOff_;
  int lockFd_ = -1;
  mutable std::set<std::string, std::less<>> warnedKeys_;
};

}  // namespace rescue
