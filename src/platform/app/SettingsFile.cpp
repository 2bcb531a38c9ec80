#include "platform/app/SettingsFile.h"

#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace rescue {

Result<Json> SettingsFile::Read(const std::filesystem::path& dataDir) {
  auto file = PathIn(dataDir);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return Json::object();
  std::ifstream in(file);
  if (!in) return Error{file.string() + " cannot be read"};
  std::stringstream ss;
  ss << in.rdbuf();
  Json j = Json::parse(ss.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return Error{file.string() + " is not a JSON object"};
  return j;
}

Status SettingsFile::WriteKey(const std::filesystem::path& dataDir, const std::string& key, const Json& value) {
  if (dataDir.empty()) return Status::Ok();
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) return Error{"cannot make " + dataDir.string() + ": " + ec.message()};
  auto file = PathIn(dataDir);
  auto read = Read(dataDir);
  Json j = read.ok() ? read.value() : Json::object();
  if (!read.ok()) {
    auto aside = file;
    aside += ".corrupt";
    std::filesystem::rename(file, aside, ec);
    if (ec) return Error{"cannot move aside malformed " + file.string() + ": " + ec.message()};
    Log::Warning("settings: moved malformed " + file.string() + " to " + aside.string());
  }
  j[key] = value;
  auto tmp = file;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    if (!out) return Error{"cannot write " + tmp.string()};
    out << j.dump(2) << "\n";
    out.flush();
    if (!out) return Error{"cannot write " + tmp.string()};
  }
  std::filesystem::rename(tmp, file, ec);
  if (ec) return Error{"cannot replace " + file.string() + ": " + ec.message()};
  return Status::Ok();
}

}  // namespace rescue
