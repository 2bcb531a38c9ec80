#pragma once
#include <filesystem>
#include <string>

namespace rescue {

// Where the game's assets are: the --assets folder when given; else the installed copy beside the
// program (PREFIX/share/rescue-run/assets for PREFIX/bin/rescue-run); else the source tree's, for a
// program run from its build folder.
std::filesystem::path AssetsFolder(const std::string& option, const std::filesystem::path& program);

// The running program's own file (empty when the system cannot say).
std::filesystem::path ProgramFile();

}  // namespace rescue
