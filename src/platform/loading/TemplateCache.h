#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/FileReader.h"
#include "platform/core/Result.h"
#include "platform/loading/TemplateRef.h"

namespace rescue {

// Parsed template files by path; each file is read once per world. Also the last few scene files
// parsed: a scene file is read on every load, but parsed again only when its text changed.
class TemplateCache {
 public:
  static constexpr size_t kScenesKept = 3;

  explicit TemplateCache(std::filesystem::path assets) : assets_(std::move(assets)) {}
  Result<std::shared_ptr<const Template>> Get(const std::string& path);
  Result<std::shared_ptr<const Json>> Scene(const std::filesystem::path& file, const std::string& shownName);
  const std::filesystem::path& assets() const { return assets_; }

 private:
  struct ParsedScene {
    std::filesystem::path file;
    std::string text;
    std::shared_ptr<const Json> json;
  };
  std::filesystem::path assets_;
  std::map<std::string, std::shared_ptr<const Template>> cache_;
  std::vector<ParsedScene> scenes_;  // the most recently loaded first
};

// Parses JSON text (comments allowed); any fault, a number past the double range included, is an
// error naming `shownName` with the line and column.
Result<Json> ParseJsonText(const std::string& text, const std::string& shownName);
// Reads a JSON file of a kind through ReadWholeFile; the error names the file.
Result<Json> ReadJsonFile(const std::filesystem::path& file, FileKind kind, const std::string& shownName,
                          Links links = Links::Follow);
// A path relative to `root` that stays inside it (no absolute paths, no "..").
Result<std::filesystem::path> ResolveInside(const std::filesystem::path& root, const std::string& relative);

}  // namespace rescue
