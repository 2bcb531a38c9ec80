#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

// The tests' one scratch folder: a fresh folder under the system temp folder (its own name, so
// tests running side by side never share one), removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rescue-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
