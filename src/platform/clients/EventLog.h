#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/fields/Json.h"

namespace rescue {

// Appends one JSON object per line to a file in the data folder. Until the folder is known the
// lines wait in memory, so nothing recorded early is lost.
class EventLog {
 public:
  explicit EventLog(std::string fileName) : fileName_(std::move(fileName)) {}
  Status UseDirectory(const std::filesystem::path& dir);
  static std::string UtcNow();  // ISO 8601, seconds, UTC
  // Adds "time" (now, unless the fields hold one) and writes the line.
  Status Append(Json fields);
  const std::filesystem::path& file() const { return file_; }
  const std::vector<std::string>& pending() const { return pending_; }

 private:
  Status Write(const std::string& line);
  std::string fileName_;
  std::filesystem::path file_;
  std::vector<std::string> pending_;
  bool warned_ = false;
};

}  // namespace rescue
