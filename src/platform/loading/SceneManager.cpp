/*
 * Loads scenes either in one call or spread over frames, and swaps the result into the world. Both
 * ways drive a ScenePreparation through Begin, Step and Resolve in that order, and both end in
 * Switch, which replaces the old objects. An error before Switch therefore leaves the current
 * scene in place. LoadAsync only queues an operation; Update then moves the front one along, one
 * stage or slice per call.
 */
#include "platform/loading/SceneManager.h"

#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "platform/loading/SceneLoader.h"

namespace rescue {

SceneManager& World::scenes() const { return *Service<SceneManager>(); }

SceneManager::SceneManager(World& world) : world_(world), templates_(world.assets()) {}
SceneManager::~SceneManager() = default;

// The flag is set before reading, so a missing or malformed file is logged once and the list stays
// empty without another try. Entries that are not strings are skipped and take no index: ["A", 3,
// "B"] puts B at 1.
const std::vector<std::string>& SceneManager::buildList() {
  if (buildListRead_) return buildList_;
  buildListRead_ = true;
  auto file = world_.assets() / "scenes" / "build.json";
  auto json = ReadJsonFile(file, FileKind::BuildList, "scenes/build.json");
  if (!json.ok()) {
    Log::Error(json.error());
    return buildList_;
  }
  const Json& j = json.value();
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
    Log::Error("scenes/build.json: expected { \"scenes\": [\"name\", ...] }");
    return buildList_;
  }
  for (const Json& s : j["scenes"])
    if (s.is_string()) buildList_.push_back(s.get<std::string>());
  return buildList_;
}

int SceneManager::IndexOf(const std::string& name) {
  const auto& list = buildList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == name) return static_cast<int>(i);
  return -1;
}

Result<std::filesystem::path> SceneManager::FileForName(const std::string& name) {
  // The test for ".." matches anywhere, so a name like "a..b" is refused too.
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name.find("..") != std::string::npos)
    return Error{"scene '" + name + "': a scene name may not leave the scene folder"};
  if (IndexOf(name) < 0) return Error{"scene '" + name + "' is not in scenes/build.json"};
  auto file = ResolveInside(world_.assets() / "scenes", name + ".json");
  if (!file.ok()) return Error{file.error()};
  return file.value();
}

// A refused name still yields an operation, already done and holding its error, so callers need no
// null check. The queue shares ownership, so dropping the returned pointer does not cancel the
// load.
std::shared_ptr<SceneLoadOperation> SceneManager::LoadAsync(const std::string& name) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->name_ = name;
  auto file = FileForName(name);
  if (!file.ok()) {
    op->error_ = file.error();
    op->done_ = true;
    Log::Error(op->error_);
    return op;
  }
  op->file_ = file.value();
  op->index_ = IndexOf(name);
  op->preparation_ = std::make_unique<ScenePreparation>(world_, templates_, op->file_, "scenes/" + name + ".json");
  pending_.push_back(op);
  return op;
}

void SceneManager::Update() {
  if (pendingLoadNow_) {
    int index = *pendingLoadNow_;
    // Cleared before loading, so a failure is not repeated next frame and a request made during
    // the load is kept.
    pendingLoadNow_.reset();
    if (auto s = LoadNow(index); !s) Log::Error(s.error());
    return;
  }
  if (pending_.empty()) return;
  auto op = pending_.front();
  // The local op keeps the operation alive after it leaves the queue.
  auto fail = [&](const std::string& error) {
    op->error_ = error;
    op->done_ = true;
    Log::Error(error);
    pending_.erase(pending_.begin());
  };
  ScenePreparation& prep = *op->preparation_;
  switch (op->stage_) {
    case 0:  // read and parse
      if (auto s = prep.Begin(); !s) return fail(s.error());
      op->stage_ = 1;
      op->progress_ = 0.05f;
      return;
    case 1:  // make the objects' components, a slice per frame
      if (auto s = prep.Step(objectsPerFrame_); !s) return fail(s.error());
      // Preparation fills 0.05 to 0.90: with 200 of 1000 roots ready this gives 0.05 + 0.85 * 0.2
      // = 0.22.
      op->progress_ = 0.05f + 0.85f * prep.progress();
      if (prep.preparedAll()) {
        if (auto s = prep.Resolve(); !s) return fail(s.error());
        op->stage_ = 2;
      }
      return;
    default:  // replace the scene
      // A delayed operation stays at the front, so later loads wait behind it.
      if (world_.clock().unscaledTime() < op->activateAt_) return;
      pending_.erase(pending_.begin());
      if (auto s = Switch(prep, op->file_, op->name_, op->index_); !s) {
        op->error_ = s.error();
        Log::Error(s.error());
      }
      op->progress_ = 1.0f;
      op->done_ = true;
      op->preparation_.reset();
      return;
  }
}

Status SceneManager::Switch(ScenePreparation& prep, const std::filesystem::path& file, const std::string& name,
                            int index) {
  auto scene = prep.Take();
  world_.DestroySceneObjects();
  // A load by path passes no name, so the scene's own is used.
  activeName_ = name.empty() ? scene->name : name;
  activeIndex_ = index;
  activeFile_.clear();
  loadedFile_ = file;
  // Name, index and settings are set before Instantiate, so OnCreate already sees the new scene's
  // values.
  settings_ = scene->settings;
  Instantiate(world_, *scene);
  world_.NotifySceneLoaded();
  return {};
}

Status SceneManager::LoadSync(const std::filesystem::path& file, const std::string& shown, const std::string& name,
                              int index) {
  ScenePreparation prep(world_, templates_, file, shown);
  // Begin must come first, as the count passed to Step is zero until then.
  if (auto s = prep.Begin(); !s) return s;
  if (auto s = prep.Step(prep.objectCount()); !s) return s;
  if (auto s = prep.Resolve(); !s) return s;
  return Switch(prep, file, name, index);
}

Status SceneManager::LoadNow(int index) {
  if (index == -1 && !activeFile_.empty()) return LoadFile(activeFile_);
  const auto& list = buildList();
  if (index < 0 || index >= static_cast<int>(list.size()))
    return Error{"scene index " + std::to_string(index) + " is not in scenes/build.json"};
  return LoadNow(list[index]);
}

Status SceneManager::LoadNow(const std::string& name) {
  auto file = FileForName(name);
  if (!file.ok()) return Error{file.error()};
  return LoadSync(file.value(), "scenes/" + name + ".json", name, IndexOf(name));
}

Status SceneManager::LoadFile(const std::filesystem::path& file) {
  if (auto s = LoadSync(file, file.string(), "", -1); !s) return s;
  activeFile_ = file;
  return {};
}

// A scene still being prepared does not match, since the active name changes only in Switch.
std::string SceneManager::GetLoadedScene(const std::string& name) const {
  return name == activeName_ ? name : std::string();
}

}  // namespace rescue
