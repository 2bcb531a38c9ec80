#pragma once
#include <string_view>
#include <utility>
#include <vector>

// Names of an enum's values for scene files and probes. Declare next to the enum:
//   RESCUE_ENUM_NAMES(EmoteType, {EmoteType::Attack, "Attack"}, {EmoteType::Cheer, "Cheer"})
// The function is found by argument-dependent lookup.
#define RESCUE_ENUM_NAMES(E, ...)                                                              \
  inline const std::vector<std::pair<E, std::string_view>>& EnumEntries(const E*) {           \
    static const std::vector<std::pair<E, std::string_view>> entries = {__VA_ARGS__};         \
    return entries;                                                                            \
  }

namespace rescue {

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(const E* e) { EnumEntries(e); };

template <NamedEnum E>
std::string_view EnumName(E value) {
  for (auto& [v, n] : EnumEntries(static_cast<const E*>(nullptr)))
    if (v == value) return n;
  return {};
}

template <NamedEnum E>
bool EnumFromName(std::string_view name, E& out) {
  for (auto& [v, n] : EnumEntries(static_cast<const E*>(nullptr)))
    if (n == name) { out = v; return true; }
  return false;
}

}  // namespace rescue
