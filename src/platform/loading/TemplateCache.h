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

  // Workers that read a scene's templates ahead of its preparation.
  static constexpr size_t kPrefetchWorkers = 4;

  explicit TemplateCache(std::filesystem::path assets);
  ~TemplateCache();
  TemplateCache(const TemplateCache&) = delete;
  TemplateCache& operator=(const TemplateCache&) = delete;
  Result<std::shared_ptr<const Template>> Get(const std::string& path);
  // Starts reading, on worker threads, the template files that the instances in these objects name
  // (and those named in them) and that are not read yet; Get takes what they read.
  void PrefetchFor(const Json& objects);
  Result<std::shared_ptr<const Json>> Scene(const std::filesystem::path& file, const std::string& shownName);
  const std::filesystem::path& assets() const { return assets_; }

 private:
  struct Prefetch;
  // Waits for the workers and keeps what they read.
  void Collect();

  struct ParsedScene {
    std::filesystem::path file;
    std::string text;
    std::shared_ptr<const Json> json;
  };
  std::filesystem::path assets_;
  std::map<std::string, std::shared_ptr<const Template>> cache_;
  std::vector<ParsedScene> scenes_;  // the most recently loaded first
  std::shared_ptr<Prefetch> prefetch_;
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
