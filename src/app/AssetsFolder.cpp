#include "app/AssetsFolder.h"

#include <system_error>

namespace rescue {

std::filesystem::path AssetsFolder(const std::string& option, const std::filesystem::path& program) {
  if (!option.empty()) return option;
  std::error_code ec;
  if (!program.empty()) {
    std::filesystem::path installed = program.parent_path().parent_path() / "share" / "rescue-run" / "assets";
    if (std::filesystem::is_regular_file(installed / "scenes" / "build.json", ec)) return installed;
  }
  return RESCUE_SOURCE_ASSETS;
}

std::filesystem::path ProgramFile() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self;
}

}  // namespace rescue
