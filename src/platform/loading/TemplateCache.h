#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/core/FileReader.h"
#include "platform/core/Result.h"
#include "platform/loading/TemplateRef.h"

namespace rescue {

// Parsed template files by path; each file is read once per world.
class TemplateCache {
 public:
  explicit TemplateCache(std::filesystem::path assets) : assets_(std::move(assets)) {}
  Result<std::shared_ptr<const Template>> Get(const std::string& path);
  const std::filesystem::path& assets() const { return assets_; }

 private:
  std::filesystem::path assets_;
  std::map<std::string, std::shared_ptr<const Template>> cache_;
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
