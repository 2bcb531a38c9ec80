/*
 * Maps layer names to indices and back through one table, where a name's position is its layer
 * number: "Water" sits at 4, so Mask gives 1 << 4 = 16.
 */
#include "platform/scene/Layers.h"

#include <array>

namespace rescue {
namespace {
constexpr std::array<std::string_view, 12> kNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Enemy", "Player", "Ally", "Ground"};
}

int Layers::NameToLayer(std::string_view name) {
  // Unused slots hold empty names, so an empty name would otherwise match slot 3.
  if (name.empty()) return -1;
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<int>(i);
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= static_cast<int>(kNames.size())) return "";
  return std::string(kNames[layer]);
}

}  // namespace rescue
