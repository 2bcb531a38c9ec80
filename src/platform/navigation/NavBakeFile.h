#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/navigation/NavBakeSettings.h"
#include "platform/navigation/NavGeometry.h"

namespace rescue {

// A bake's exact inputs and the Detour tile it made from them.
struct NavBake {
  NavBakeSettings settings;
  NavGeometry geometry;
  std::vector<unsigned char> tile;

  // The same inputs to the bit (-0 and 0, or two NaNs, are not the same input to the voxeliser).
  bool SameInputs(const NavGeometry& g, const NavBakeSettings& s) const;
};

// A bake shipped with a scene sits beside its file: "Level 3.json" has "Level 3.navbake".
std::filesystem::path NavBakeFileFor(const std::filesystem::path& sceneFile);

// The file: an 8-byte magic, a version, the counts, the settings and boxes as the baker saw them,
// the tile, then a checksum of all before it. Floats and counts are in this machine's order, as the
// Detour tile itself is.
constexpr uint32_t kNavBakeVersion = 1;
std::string EncodeNavBake(const NavBake& bake);
// Refuses a file with another magic or version, a short or long one, one whose checksum or tile
// layout does not hold.
Result<NavBake> DecodeNavBake(std::string_view bytes);

Result<NavBake> ReadNavBakeFile(const std::filesystem::path& file);
// Written to a temporary file first and renamed over the old one.
Status WriteNavBakeFile(const std::filesystem::path& file, const NavBake& bake);

}  // namespace rescue
