#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"

namespace rescue::fuzz {

// A private folder for this fuzzing process, in memory where the machine has it.
inline const std::filesystem::path& Scratch() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "rescue-fuzz-XXXXXX").string();
    std::filesystem::path made = mkdtemp(pattern.data());
    return made;
  }();
  return dir;
}

inline void WriteBytes(const std::filesystem::path& file, const uint8_t* data, size_t size) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Errors are the expected outcome of most inputs; printing each would drown the fuzzer's own lines.
inline void QuietLog() {
  static bool done = [] {
    Log::SetSink([](LogLevel, std::string_view) {});
    return true;
  }();
  (void)done;
}

}  // namespace rescue::fuzz
