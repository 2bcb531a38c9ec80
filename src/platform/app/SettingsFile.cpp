#include "platform/app/SettingsFile.h"

#include <fstream>

#include "platform/core/FileReader.h"
#include "platform/core/Log.h"

namespace rescue {

namespace {

// The file's text; empty when there is none. An error when it cannot be read as it stands: not a
// plain file (a link is not followed out of the data folder), too large, or no permission.
Result<std::string> ReadText(const std::filesystem::path& file) {
  std::error_code ec;
  if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found) return std::string();
  return ReadWholeFile(file, FileKind::Settings, file.string(), Links::Refuse);
}

Result<Json> Parse(const std::filesystem::path& file, const std::string& text) {
  if (text.empty()) return Json::object();
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return Error{file.string() + " is not a JSON object"};
  return j;
}

}  // namespace

Result<Json> SettingsFile::Read(const std::filesystem::path& dataDir) {
  auto file = PathIn(dataDir);
  auto text = ReadText(file);
  if (!text.ok()) return Error{text.error()};
  return Parse(file, text.value());
}

Status SettingsFile::WriteKey(const std::filesystem::path& dataDir, const std::string& key, const Json& value) {
  if (dataDir.empty()) return Status::Ok();
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) return Error{"cannot make " + dataDir.string() + ": " + ec.message()};
  auto file = PathIn(dataDir);
  // A file that cannot be read is no one's to replace: it stays as it is, and nothing is saved.
  auto text = ReadText(file);
  if (!text.ok()) return Error{text.error() + "; it is left as it is and the setting is not saved"};
  auto read = Parse(file, text.value());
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
    std::filesystem::remove(tmp, ec);  // whatever stands there, a link included, is not followed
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
