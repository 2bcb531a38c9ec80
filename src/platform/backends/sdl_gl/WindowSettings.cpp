#include "platform/backends/sdl_gl/WindowSettings.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/scenes/Json.h"

namespace rescue::gl {
namespace {

constexpr int kMinSide = 100, kMaxSide = 10000;

std::filesystem::path FileIn(const std::filesystem::path& dir) { return dir / "settings.json"; }

// The whole file as JSON; nullopt when it exists but is not a JSON object.
std::optional<Json> ReadFile(const std::filesystem::path& file, bool& exists) {
  std::error_code ec;
  exists = std::filesystem::exists(file, ec);
  if (!exists) return Json::object();
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  Json j = Json::parse(ss.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

bool ValidSide(const Json& j) {
  return j.is_number_integer() && j.get<int>() >= kMinSide && j.get<int>() <= kMaxSide;
}

}  // namespace

WindowSettings WindowSettings::Load(const std::filesystem::path& dataDir) {
  WindowSettings s;
  if (dataDir.empty()) return s;
  bool exists = false;
  auto file = FileIn(dataDir);
  auto j = ReadFile(file, exists);
  if (!j) {
    Log::Warning("window settings: " + file.string() + " is not a JSON object; using the default window");
    return s;
  }
  if (!j->contains("window")) return s;
  const Json& w = (*j)["window"];
  if (!w.is_object()) {
    Log::Warning("window settings: \"window\" in " + file.string() + " is not an object; ignored");
    return s;
  }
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
  if (dataDir.empty()) return Status::Ok();
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) return Error{"cannot make " + dataDir.string() + ": " + ec.message()};
  auto file = FileIn(dataDir);
  bool exists = false;
  auto j = ReadFile(file, exists);
  if (!j) {
    auto aside = file;
    aside += ".corrupt";
    std::filesystem::rename(file, aside, ec);
    if (ec) return Error{"cannot move aside malformed " + file.string() + ": " + ec.message()};
    Log::Warning("window settings: moved malformed " + file.string() + " to " + aside.string());
    j = Json::object();
  }
  (*j)["window"] = {{"width", width}, {"height", height}, {"fullscreen", fullscreen}};
  auto tmp = file;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    if (!out) return Error{"cannot write " + tmp.string()};
    out << j->dump(2) << "\n";
    out.flush();
    if (!out) return Error{"cannot write " + tmp.string()};
  }
  std::filesystem::rename(tmp, file, ec);
  if (ec) return Error{"cannot replace " + file.string() + ": " + ec.message()};
  return Status::Ok();
}

std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text) {
  auto x = text.find_first_of("xX");
  if (x == std::string::npos) return std::nullopt;
  int w = 0, h = 0;
  const char* b = text.data();
  auto r1 = std::from_chars(b, b + x, w);
  auto r2 = std::from_chars(b + x + 1, b + text.size(), h);
  if (r1.ec != std::errc{} || r1.ptr != b + x || r2.ec != std::errc{} || r2.ptr != b + text.size()) return std::nullopt;
  if (w < kMinSide || w > kMaxSide || h < kMinSide || h > kMaxSide) return std::nullopt;
  return std::pair{w, h};
}

}  // namespace rescue::gl
