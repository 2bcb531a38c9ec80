#pragma once
#include <filesystem>
#include <string>

#include "platform/core/Result.h"

namespace rescue {

// The assets folder of this run: the one given on the command line; else, for the program in its
// build folder, the source tree's; else the installed one beside the program (../share/rescue-run/assets).
// An error names the folder that is missing.
Result<std::filesystem::path> FindAssetsFolder(const std::string& given);

}  // namespace rescue
