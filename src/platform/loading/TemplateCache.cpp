#include "platform/loading/TemplateCache.h"

#include <algorithm>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <string>

namespace rescue {

namespace {

// Accepts everything and keeps the first fault with its byte offset; nothing is built.
struct FaultFinder : nlohmann::json_sax<Json> {
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) override {
    // The position is past the token; its start is where the reader looks.
    offset = position >= token.size() ? position - token.size() : 0;
    overflow = e.id == 406;
    what = e.what();
    return false;
  }
  size_t offset = 0;
  bool overflow = false;
  std::string what;
};

std::string Describe(const std::string& text, const FaultFinder& f) {
  if (!f.overflow) {
    // The line and column say where; the text last read is left out, since it may be a secret.
    std::string what = f.what;
    if (size_t cut = what.find("; last read:"); cut != std::string::npos) what.resize(cut);
    return what;
  }
  // A number past the range of a double: say where, without echoing a possibly huge token.
  size_t line = 1, column = 1;
  for (size_t i = 0; i < f.offset && i < text.size(); ++i) {
    if (text[i] == '\n') { ++line; column = 1; }
    else ++column;
  }
  return "a number too large at line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The deepest nesting of objects and lists in JSON text, strings and comments skipped. A scan of
// the text is far cheaper than a parser callback on every value, which slowed every scene load.
size_t NestingDepth(const std::string& text) {
  size_t depth = 0, deepest = 0;
  for (size_t i = 0, n = text.size(); i < n; ++i) {
    char c = text[i];
    if (c == '"') {
      for (++i; i < n && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
      while (i < n && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? n : end + 1;
    } else if (c == '{' || c == '[') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == '}' || c == ']') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

Result<Json> ParseJsonText(const std::string& text, const std::string& shownName) {
  // Copying, comparing and printing a JSON value recurse: a file nested deeper than any real one
  // is refused here rather than allowed to run the stack out later.
  constexpr size_t kMaxDepth = 512;
  if (NestingDepth(text) > kMaxDepth)
    return Error{shownName + ": nested more than " + std::to_string(kMaxDepth) + " levels deep"};
  Json j = Json::parse(text, nullptr, false, true);
  if (!j.is_discarded()) return j;
  // Find the fault again, without exceptions: some faults (a number past the double range) are
  // not parse errors and would escape a catch for those.
  FaultFinder finder;
  Json::sax_parse(text, &finder, nlohmann::detail::input_format_t::json, true, true);
  if (finder.what.empty()) return Error{shownName + ": not valid JSON"};
  return Error{shownName + ": not valid JSON (" + Describe(text, finder) + ")"};
}

Result<Json> ReadJsonFile(const std::filesystem::path& file, FileKind kind, const std::string& shownName, Links links) {
  auto text = ReadWholeFile(file, kind, shownName, links);
  if (!text.ok()) return Error{text.error()};
  return ParseJsonText(text.value(), shownName);
}

Result<std::filesystem::path> ResolveInside(const std::filesystem::path& root, const std::string& relative) {
  std::filesystem::path rel(relative);
  if (relative.empty() || rel.is_absolute()) return Error{"'" + relative + "' is not a path inside " + root.string()};
  for (const auto& part : rel)
    if (part == "..") return Error{"'" + relative + "' leaves " + root.string()};
  return root / rel;
}

namespace {

Result<std::shared_ptr<const Template>> ReadTemplate(const std::filesystem::path& assets, const std::string& path) {
  auto file = ResolveInside(assets, path);
  if (!file.ok()) return Error{file.error()};
  auto json = ReadJsonFile(file.value(), FileKind::Template, path);
  if (!json.ok()) return Error{json.error()};
  Json& j = json.value();
  if (!j.is_object() || !j.contains("object") || !j["object"].is_object())
    return Error{path + ": a template file holds { \"format\": 1, \"object\": { ... } }"};
  if (j.contains("format") && j["format"] != 1) return Error{path + ": unknown format " + j["format"].dump()};
  auto t = std::make_shared<Template>();
  t->path = path;
  t->object = std::move(j["object"]);
  return std::shared_ptr<const Template>(std::move(t));
}

// The template paths that instances in a JSON value name, nested values included.
void TemplatePaths(const Json& j, std::vector<std::string>& out) {
  if (j.is_object()) {
    if (auto t = j.find("template"); t != j.end() && t->is_string()) out.push_back(t->get<std::string>());
    for (const Json& v : j) TemplatePaths(v, out);
  } else if (j.is_array()) {
    for (const Json& v : j) TemplatePaths(v, out);
  }
}

}  // namespace

// Files the workers share: what is left to read, what every worker has claimed, what they read.
struct TemplateCache::Prefetch {
  std::mutex mutex;
  std::vector<std::string> queue;
  std::set<std::string> claimed;
  std::vector<std::pair<std::string, Result<std::shared_ptr<const Template>>>> read;
  std::vector<std::future<void>> workers;
};

TemplateCache::TemplateCache(std::filesystem::path assets) : assets_(std::move(assets)) {}

TemplateCache::~TemplateCache() { Collect(); }

void TemplateCache::PrefetchFor(const Json& objects) {
  const unsigned cores = std::thread::hardware_concurrency();
  if (cores < 2 || prefetch_) return;
  std::vector<std::string> paths;
  TemplatePaths(objects, paths);
  auto shared = std::make_shared<Prefetch>();
  for (std::string& p : paths)
    if (!cache_.count(p) && shared->claimed.insert(p).second) shared->queue.push_back(std::move(p));
  if (shared->queue.empty()) return;
  const size_t workers = std::min<size_t>({kPrefetchWorkers, cores - 1, shared->queue.size()});
  for (size_t i = 0; i < workers; ++i)
    shared->workers.push_back(std::async(std::launch::async, [shared, assets = assets_] {
      while (true) {
        std::string path;
        {
          std::lock_guard lock(shared->mutex);
          if (shared->queue.empty()) return;
          path = std::move(shared->queue.back());
          shared->queue.pop_back();
        }
        auto t = ReadTemplate(assets, path);
        std::vector<std::string> nested;
        if (t.ok()) TemplatePaths(t.value()->object, nested);
        std::lock_guard lock(shared->mutex);
        for (std::string& n : nested)
          if (shared->claimed.insert(n).second) shared->queue.push_back(std::move(n));
        shared->read.emplace_back(std::move(path), std::move(t));
      }
    }));
  prefetch_ = std::move(shared);
}

void TemplateCache::Collect() {
  if (!prefetch_) return;
  for (auto& w : prefetch_->workers) w.get();
  // A file that failed is left out: asked for, it is read again and gives its error then.
  for (auto& [path, t] : prefetch_->read)
    if (t.ok()) cache_.emplace(path, t.value());
  prefetch_.reset();
}

Result<std::shared_ptr<const Template>> TemplateCache::Get(const std::string& path) {
  if (auto it = cache_.find(path); it != cache_.end()) return it->second;
  if (prefetch_) {
    Collect();
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
  }
  auto t = ReadTemplate(assets_, path);
  if (!t.ok()) return t;
  cache_[path] = t.value();
  return t;
}

Result<std::shared_ptr<const Json>> TemplateCache::Scene(const std::filesystem::path& file, const std::string& shownName) {
  auto text = ReadWholeFile(file, FileKind::Scene, shownName);
  if (!text.ok()) return Error{text.error()};
  auto same = [&](const ParsedScene& s) { return s.file == file && s.text == text.value(); };
  if (auto it = std::find_if(scenes_.begin(), scenes_.end(), same); it != scenes_.end()) {
    std::rotate(scenes_.begin(), it, it + 1);
    return scenes_.front().json;
  }
  auto json = ParseJsonText(text.value(), shownName);
  if (!json.ok()) return Error{json.error()};
  std::erase_if(scenes_, [&](const ParsedScene& s) { return s.file == file; });
  scenes_.insert(scenes_.begin(), {file, std::move(text.value()), std::make_shared<const Json>(std::move(json.value()))});
  if (scenes_.size() > kScenesKept) scenes_.resize(kScenesKept);
  return scenes_.front().json;
}

}  // namespace rescue
