// Writes the game's sound effects and music as WAV files: soundgen OUTPUT_FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "SoundGen.h"

// Exits with 2 for wrong arguments and 1 for a folder or write failure, which stops the run but
// keeps the files already written.
int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]).starts_with("-")) {
    std::fprintf(stderr, "usage: soundgen OUTPUT_FOLDER\n");
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::error_code ec;
  // An existing folder is fine, but the call returns false for it, so success is judged by ec and
  // the folder check instead.
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    std::fprintf(stderr, "soundgen: cannot make the folder %s\n", dir.c_str());
    return 1;
  }
  size_t total = 0;
  auto sounds = soundgen::GameSounds();
  // Music joins the end of the effects list, so one loop encodes and writes both. The samples are
  // moved out of the temporary list, not copied.
  for (auto& music : soundgen::GameMusic()) sounds.push_back(std::move(music));
  for (const auto& sound : sounds) {
    auto bytes = soundgen::EncodeWav(sound.samples);
    std::filesystem::path file = dir / (sound.name + ".wav");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "soundgen: cannot write %s\n", file.c_str());
      return 1;
    }
    total += bytes.size();
    std::printf("%s (%zu bytes)\n", file.c_str(), bytes.size());
  }
  std::printf("%zu bytes in all\n", total);
  return 0;
}
