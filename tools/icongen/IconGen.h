#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace icongen {

// The sizes of the launcher icon the desktop picks from (pixels on a side).
inline constexpr int kIconSizes[] = {48, 64, 128, 256};

// The game's launcher icon as straight-alpha RGBA rows, top row first: the hero with his sword
// between two allies in front of a warm glow, on a rounded purple tile.
std::vector<uint8_t> DrawIcon(int size);

// Writes <dir>/<N>x<N>/rescue-run.png for every size; false with the reason when a file cannot be written.
bool WriteIcons(const std::filesystem::path& dir, std::string& error);

}  // namespace icongen
