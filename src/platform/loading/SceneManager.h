#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/fields/Json.h"
#include "platform/loading/TemplateCache.h"
#include "platform/scene/WorldService.h"

namespace rescue {

class World;
class ScenePreparation;

// An asynchronous scene load: progress goes from 0 to 1 over several frames; the scene replaces the
// current one when it is done.
class SceneLoadOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& sceneName() const { return name_; }
  // Holds the switch to the loaded scene until the world's unscaled time reaches this moment (a
  // loading screen that should not just flash); the preparation goes on meanwhile.
  void DelayActivationUntil(double unscaledTime) { activateAt_ = unscaledTime; }

 private:
  friend class SceneManager;
  std::string name_;
  std::filesystem::path file_;
  int index_ = -1;
  float progress_ = 0;
  bool done_ = false;
  std::string error_;
  std::unique_ptr<ScenePreparation> preparation_;
  int stage_ = 0;
  double activateAt_ = 0;
};

// The world's scenes: the build list, loading and switching. A service, so the world core knows it only
// by name (World::scenes() is defined in SceneManager.cpp).
class SceneManager : public WorldService {
 public:
  explicit SceneManager(World& world);
  ~SceneManager() override;
  ServiceStage stage() const override { return ServiceStage::Scenes; }

  // Scene names come from assets/scenes/build.json: { "scenes": ["Loading", "Level 1", ...] }.
  const std::vector<std::string>& buildList();
  int IndexOf(const std::string& name);

  std::shared_ptr<SceneLoadOperation> LoadAsync(const std::string& name);
  // An index of -1 reloads a scene that came from a file.
  Status LoadNow(int index);
  Status LoadNow(const std::string& name);
  // A scene file anywhere (the command line's --scene FILE).
  Status LoadFile(const std::filesystem::path& file);
  // LoadNow(index) at the end of this frame, so a button's own scene is not torn down under its
  // click. A failure is logged.
  void LoadNowAtEndOfFrame(int index) { pendingLoadNow_ = index; }
  bool loadNowPending() const { return pendingLoadNow_.has_value(); }

  // The name when that scene is the loaded one, else an empty name.
  std::string GetLoadedScene(const std::string& name) const;
  const std::string& activeSceneName() const { return activeName_; }
  int activeSceneIndex() const { return activeIndex_; }
  // The file the loaded scene came from; empty before any.
  const std::filesystem::path& activeSceneFile() const { return loadedFile_; }
  // The loaded scene file's settings (every key but "objects").
  const Json& settings() const { return settings_; }
  TemplateCache& templates() { return templates_; }

  // Root objects prepared per frame by asynchronous loads.
  void SetObjectsPerFrame(size_t n) { objectsPerFrame_ = n == 0 ? 1 : n; }
  // Advances asynchronous loads; World::Tick calls it at the end of each frame.
  void Update();
  void EndOfFrame() override { Update(); }

 private:
  Result<std::filesystem::path> FileForName(const std::string& name);
  Status Switch(ScenePreparation& prep, const std::filesystem::path& file, const std::string& name, int index);
  Status LoadSync(const std::filesystem::path& file, const std::string& shown, const std::string& name, int index);

  World& world_;
  TemplateCache templates_;
  std::vector<std::string> buildList_;
  bool buildListRead_ = false;
  std::string activeName_;
  int activeIndex_ = -1;
  std::filesystem::path activeFile_;  // for reloading a scene loaded from a file
  std::filesystem::path loadedFile_;
  Json settings_ = Json::object();
  std::vector<std::shared_ptr<SceneLoadOperation>> pending_;
  size_t objectsPerFrame_ = 200;
  std::optional<int> pendingLoadNow_;
};

}  // namespace rescue
