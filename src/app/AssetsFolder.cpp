/*
 * Decides which folder the game loads its assets from, or returns an error that names the one
 * missing. A given folder is final, with no fallback; without one, the program's own location
 * chooses between the source tree and the installed folder.
 */
#include "app/AssetsFolder.h"

#include <system_error>

namespace rescue {
namespace {

namespace fs = std::filesystem;

bool IsFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// Where this program's file is; empty when the system will not say.
fs::path ProgramFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path();
}

bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // Compares the folders on disk, so two spellings of one path match; a failed lookup counts as
  // different.
  return !a.empty() && fs::equivalent(a, b, ec);
}

}  // namespace

Result<fs::path> FindAssetsFolder(const std::string& given) {
  if (!given.empty()) {
    if (!IsFolder(given)) return Error{"the assets folder '" + given + "' (--assets) does not exist"};
    return fs::path(given);
  }
  fs::path program = ProgramFolder();
  // An unknown program location is treated like a run from the build folder.
  if (program.empty() || SameFolder(program, RESCUE_BUILD_EXE_DIR)) {
    fs::path source = RESCUE_SOURCE_ASSETS;
    if (!IsFolder(source)) return Error{"the source tree's assets folder '" + source.string() + "' is gone; pass --assets DIR"};
    return source;
  }
  fs::path installed = (program / RESCUE_INSTALLED_ASSETS).lexically_normal();
  if (!IsFolder(installed))
    return Error{"no assets folder at '" + installed.string() + "' (installed beside the program); pass --assets DIR"};
  return installed;
}

}  // namespace rescue
