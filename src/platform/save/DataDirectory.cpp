/*
 * Picks the data folder from the first usable source and, when asked to prepare it, creates it
 * part by part. DataDirectoryPath only works out the name and creates nothing.
 * PrepareDataDirectory builds on that answer and passes its error through.
 */
#include "platform/save/DataDirectory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace rescue {
namespace {

std::optional<std::string> Env(const char* name) {
  const char* v = std::getenv(name);
  // A variable set to nothing counts as unset, so the next source is tried.
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}

}  // namespace

Result<std::filesystem::path> DataDirectoryPath(const std::optional<std::filesystem::path>& override) {
  if (override && !override->empty()) return *override;
  if (auto dir = Env("RESCUE_RUN_DATA_DIR")) return std::filesystem::path(*dir);
  if (auto xdg = Env("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute())
    return std::filesystem::path(*xdg) / "rescue-run";
  std::optional<std::string> home = Env("HOME");
  if (!home) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) home = pw->pw_dir;
  }
  if (!home) return Error{"no data folder: HOME is not set; pass --data-dir"};
  return std::filesystem::path(*home) / ".local" / "share" / "rescue-run";
}

Result<std::filesystem::path> PrepareDataDirectory(const std::optional<std::filesystem::path>& override) {
  auto dir = DataDirectoryPath(override);
  if (!dir.ok()) return dir;
  std::filesystem::path path = dir.value();
  // mkdir each missing part ourselves so every folder we make starts private.
  std::filesystem::path partial;
  for (const auto& part : path) {
    partial /= part;
    // For /a/b this tries /, /a and /a/b; EEXIST lets those already there pass with their mode
    // unchanged.
    if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
      return Error{"cannot make the data folder " + partial.string() + ": " + std::strerror(errno)};
  }
  // mkdir reports EEXIST for a plain file too, so the finished path is checked to be a folder.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return Error{"the data folder " + path.string() + " is not a folder"};
  return path;
}

}  // namespace rescue
