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

  // Opens <directory>/save.db. A file that cannot be opened or fails its integrity check is moved
  // aside to save.db.corrupt-<UTC time> (with its journal files), reported in one error line, and a
  // fresh store is started. Fails only when not even a fresh store can be made.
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

 private:
  KeyValueStore() = default;
  // transient: the failure is another process holding the file, not damage.
  Status Prepare(bool& transient);
  // Steps the select for key; true with the row's type when a row exists.
  bool Find(std::string_view key, ValueType* type) const;
  bool FindTyped(std::string_view key, ValueType wanted) const;
  Status Write(std::string_view key, ValueType type, const std::function<int(sqlite3_stmt*)>& bindValue);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::filesystem::path file_;
  mutable std::set<std::string, std::less<>> warnedKeys_;
};

}  // namespace rescue
