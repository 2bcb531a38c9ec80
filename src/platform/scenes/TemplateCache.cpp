#include "platform/scenes/TemplateCache.h"

#include <fstream>
#include <string>
#include <sstream>

namespace rescue {

Result<Json> ReadJsonFile(const std::filesystem::path& file, const std::string& shownName) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Error{shownName + ": cannot read the file"};
  std::stringstream ss;
  ss << in.rdbuf();
  // Copying, comparing and printing a JSON value recurse: a file nested deeper than any real one
  // is refused here rather than allowed to run the stack out later.
  constexpr int kMaxDepth = 512;
  bool tooDeep = false;
  Json::parser_callback_t depthCheck = [&](int depth, Json::parse_event_t, Json&) {
    if (depth > kMaxDepth) tooDeep = true;
    return !tooDeep;
  };
  Json j = Json::parse(ss.str(), depthCheck, false, true);
  if (tooDeep) return Error{shownName + ": nested more than " + std::to_string(kMaxDepth) + " levels deep"};
  if (j.is_discarded()) {
    // Parse again with exceptions for the position of the fault.
    try {
      Json again = Json::parse(ss.str(), nullptr, true, true);
      (void)again;
    } catch (const Json::parse_error& e) {
      // The line and column say where; the text last read is left out, since it may be a secret.
      std::string what = e.what();
      if (size_t cut = what.find("; last read:"); cut != std::string::npos) what.resize(cut);
      return Error{shownName + ": not valid JSON (" + what + ")"};
    }
    return Error{shownName + ": not valid JSON"};
  }
  return j;
}

Result<std::filesystem::path> ResolveInside(const std::filesystem::path& root, const std::string& relative) {
  std::filesystem::path rel(relative);
  if (relative.empty() || rel.is_absolute()) return Error{"'" + relative + "' is not a path inside " + root.string()};
  for (const auto& part : rel)
    if (part == "..") return Error{"'" + relative + "' leaves " + root.string()};
  return root / rel;
}

Result<std::shared_ptr<const Template>> TemplateCache::Get(const std::string& path) {
  if (auto it = cache_.find(path); it != cache_.end()) return it->second;
  auto file = ResolveInside(assets_, path);
  if (!file.ok()) return Error{file.error()};
  auto json = ReadJsonFile(file.value(), path);
  if (!json.ok()) return Error{json.error()};
  Json& j = json.value();
  if (!j.is_object() || !j.contains("object") || !j["object"].is_object())
    return Error{path + ": a template file holds { \"format\": 1, \"object\": { ... } }"};
  if (j.contains("format") && j["format"] != 1) return Error{path + ": unknown format " + j["format"].dump()};
  auto t = std::make_shared<Template>();
  t->path = path;
  t->object = std::move(j["object"]);
  cache_[path] = t;
  return std::shared_ptr<const Template>(t);
}

}  // namespace rescue
