#pragma once
#include <string>
#include <string_view>

namespace rescue {

// Layer indices by name; the fixed table every scene shares.
class Layers {
 public:
  static int NameToLayer(std::string_view name);  // -1 when unknown
  static std::string LayerToName(int layer);
  static int Mask(std::string_view name) { int l = NameToLayer(name); return l < 0 ? 0 : 1 << l; }
};

}  // namespace rescue
