#pragma once
#include <filesystem>
#include <optional>

#include "platform/core/Result.h"

namespace rescue {

// Where saves and client logs live: the override (--data-dir), else $RESCUE_RUN_DATA_DIR, else
// $XDG_DATA_HOME/rescue-run, else ~/.local/share/rescue-run. Empty or relative XDG values are ignored.
Result<std::filesystem::path> DataDirectoryPath(const std::optional<std::filesystem::path>& override);

// Resolves the folder and makes every missing part of it with mode 0700.
Result<std::filesystem::path> PrepareDataDirectory(const std::optional<std::filesystem::path>& override);

}  // namespace rescue
