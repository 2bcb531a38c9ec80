#pragma once
#include <filesystem>
#include <optional>

#include "platform/core/Result.h"

namespace rescue::gl {

// The window's remembered placement, kept in <data dir>/settings.json under "window". Other keys
// of that file are left as they are.
struct WindowSettings {
  int width = 450;
  int height = 870;
  bool fullscreen = false;

  // Missing file: defaults, no message. Unreadable or malformed: defaults and one warning.
  static WindowSettings Load(const std::filesystem::path& dataDir);
  // Writes through a temporary file so a crash never leaves half a file. A malformed file is moved
  // aside (settings.json.corrupt) rather than overwritten.
  Status Save(const std::filesystem::path& dataDir) const;
};

// Parses "WxH" (each side 100..10000).
std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text);

}  // namespace rescue::gl
