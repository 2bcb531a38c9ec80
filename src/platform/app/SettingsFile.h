#pragma once
#include <filesystem>
#include <string>

#include "platform/core/Result.h"
#include "platform/fields/Json.h"

namespace rescue {

// <data dir>/settings.json: one JSON object whose top-level keys have separate owners (the
// window's placement under "window", the sound switches under "sound"). Each owner reads and
// replaces only its own key.
class SettingsFile {
 public:
  static std::filesystem::path PathIn(const std::filesystem::path& dataDir) { return dataDir / "settings.json"; }
  // The whole object: empty when the file is missing, an error when it is not a JSON object or
  // cannot be read as it stands (a symbolic link, which is not followed; too large; no permission).
  static Result<Json> Read(const std::filesystem::path& dataDir);
  // Replaces one key and keeps the others, through a temporary file so a crash never leaves half a
  // file. A malformed file is moved aside (settings.json.corrupt) rather than overwritten; one that
  // cannot be read is left as it is and the key is not written.
  static Status WriteKey(const std::filesystem::path& dataDir, const std::string& key, const Json& value);
};

}  // namespace rescue
