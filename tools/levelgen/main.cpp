// Writes the game's levels from the level table: levelgen TABLE THEMES OUTPUT_FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "LevelGen.h"

namespace {

// Reads the whole file in binary mode, so line ends reach the parsers as they are on disk. If the
// file cannot be opened, out keeps its old value; an empty file counts as a success and gives an
// empty string.
bool ReadFile(const std::filesystem::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

}  // namespace

// Exits with 2 for wrong arguments, 1 when reading, generating or writing fails, and 0 once the
// loop has gone through every level.
int main(int argc, char** argv) {
  if (argc != 4 || std::string(argv[1]).starts_with("-")) {
    std::fprintf(stderr, "usage: levelgen TABLE THEMES OUTPUT_FOLDER\n"
                         "  e.g. levelgen tools/levelgen/levels.txt tools/levelgen/themes.json assets/scenes\n");
    return 2;
  }
  std::string table, themes, error;
  if (!ReadFile(argv[1], table)) {
    std::fprintf(stderr, "levelgen: cannot read %s\n", argv[1]);
    return 1;
  }
  if (!ReadFile(argv[2], themes)) {
    std::fprintf(stderr, "levelgen: cannot read %s\n", argv[2]);
    return 1;
  }
  // All levels are made in memory before the output folder is touched, so a bad table row leaves
  // the existing scene files as they were.
  std::vector<levelgen::LevelFile> levels;
  if (!levelgen::GenerateAll(table, themes, levels, error)) {
    std::fprintf(stderr, "levelgen: %s\n", error.c_str());
    return 1;
  }
  std::filesystem::path dir = argv[3];
  if (!std::filesystem::is_directory(dir)) {
    std::fprintf(stderr, "levelgen: %s is not a folder\n", dir.c_str());
    return 1;
  }
  for (const auto& level : levels) {
    std::filesystem::path file = dir / (level.name + ".json");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << level.text;
    if (!out) {
      std::fprintf(stderr, "levelgen: cannot write %s\n", file.c_str());
      return 1;
    }
    std::printf("%s\n", file.c_str());
  }
  return 0;
}
