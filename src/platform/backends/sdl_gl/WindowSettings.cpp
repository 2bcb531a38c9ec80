/*
 * Reads and writes the remembered window size and fullscreen flag, and parses a size given as
 * text. Load starts from the defaults and replaces only what passes its checks, so a bad entry
 * costs that entry and not the rest. Sizes from the file and from text share the same limits.
 */
#include "platform/backends/sdl_gl/WindowSettings.h"

#include <charconv>

#include "platform/app/SettingsFile.h"
#include "platform/core/Log.h"
#include "platform/fields/Json.h"

namespace rescue::gl {
namespace {

constexpr int kMinSide = 100, kMaxSide = 10000;

// The type test comes first, so get<int> is reached only for whole numbers; 450.5 or a string is
// refused.
bool ValidSide(const Json& j) {
  return j.is_number_integer() && j.get<int>() >= kMinSide && j.get<int>() <= kMaxSide;
}

}  // namespace

WindowSettings WindowSettings::Load(const std::filesystem::path& dataDir) {
  WindowSettings s;
  if (dataDir.empty()) return s;
  auto file = SettingsFile::PathIn(dataDir);
  auto j = SettingsFile::Read(dataDir);
  if (!j.ok()) {
    Log::Warning("window settings: " + j.error() + "; using the default window");
    return s;
  }
  if (!j.value().contains("window")) return s;
  const Json& w = j.value()["window"];
  if (!w.is_object()) {
    Log::Warning("window settings: \"window\" in " + file.string() + " is not an object; ignored");
    return s;
  }
  // The two sides stand or fall together: 800 by 50 keeps both defaults, and one side alone is
  // passed over without a warning.
  if (w.contains("width") && w.contains("height")) {
    if (ValidSide(w["width"]) && ValidSide(w["height"])) {
      s.width = w["width"].get<int>();
      s.height = w["height"].get<int>();
    } else {
      Log::Warning("window settings: window size in " + file.string() + " is out of range; ignored");
    }
  }
  if (w.contains("fullscreen") && w["fullscreen"].is_boolean()) s.fullscreen = w["fullscreen"].get<bool>();
  return s;
}

Status WindowSettings::Save(const std::filesystem::path& dataDir) const {
  return SettingsFile::WriteKey(dataDir, "window", {{"width", width}, {"height", height}, {"fullscreen", fullscreen}});
}

std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text) {
  auto x = text.find_first_of("xX");
  if (x == std::string::npos) return std::nullopt;
  int w = 0, h = 0;
  const char* b = text.data();
  auto r1 = std::from_chars(b, b + x, w);
  auto r2 = std::from_chars(b + x + 1, b + text.size(), h);
  // Both numbers must use up their whole part: "800x600" passes, while "800x600px" stops at the p
  // and "800x" has no second number.
  if (r1.ec != std::errc{} || r1.ptr != b + x || r2.ec != std::errc{} || r2.ptr != b + text.size()) return std::nullopt;
  if (w < kMinSide || w > kMaxSide || h < kMinSide || h > kMaxSide) return std::nullopt;
  return std::pair{w, h};
}

}  // namespace rescue::gl
