#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Quat.h"
#include "platform/core/Result.h"
#include "platform/core/Vec3.h"
#include "platform/fields/Json.h"
#include "platform/loading/LoadContext.h"
#include "platform/loading/TemplateRef.h"

namespace rescue {

class World;
class SceneObject;
class Transform;
class Component;
class TemplateCache;
class ComponentRegistry;

// The most components one object of a scene or template may have; a file with more is refused.
inline constexpr size_t kMaxComponentsPerObject = 64;

// One object of a scene or template, with its components made and configured but not yet in a world.
struct PreparedObject {
  std::string id;
  std::string name = "Object";
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position;
  Quat rotation;
  Vec3 scale{1, 1, 1};
  std::vector<std::pair<std::unique_ptr<Component>, std::string_view>> components;  // with registered names
  std::vector<std::unique_ptr<PreparedObject>> children;
  SceneObject* made = nullptr;
};

struct PreparedScene {
  std::string name;
  std::string file;
  Json settings = Json::object();  // everything of the file but "objects" (bake settings ...)
  std::vector<std::unique_ptr<PreparedObject>> roots;
  std::vector<RefFixup> fixups;
  std::map<std::string, PreparedObject*> ids;
};

// Turns a scene file into a PreparedScene a few objects at a time; nothing touches the world until
// Instantiate, so a failing load leaves the running world as it was.
class ScenePreparation {
 public:
  ScenePreparation(World& world, TemplateCache& templates, std::filesystem::path file, std::string shownFile);
  Status Begin();                       // reads and parses the file
  Status Step(size_t maxRootObjects);   // prepares the next root objects
  bool preparedAll() const { return next_ >= total_; }
  float progress() const { return total_ == 0 ? 1.0f : static_cast<float>(next_) / static_cast<float>(total_); }
  Status Resolve();                     // binds component references, checks every id
  std::unique_ptr<PreparedScene> Take() { return std::move(scene_); }
  size_t objectCount() const { return total_; }

 private:
  World& world_;
  std::filesystem::path path_;
  LoadContext ctx_;
  std::shared_ptr<const Json> json_;  // shared with the templates' cache of parsed scenes
  std::unique_ptr<PreparedScene> scene_;
  size_t next_ = 0;
  size_t total_ = 0;
};

// Makes the prepared objects in the world, binds their references and runs OnCreate (one batch).
std::vector<SceneObject*> Instantiate(World& world, PreparedScene& scene);

// Prepares and instantiates a template at a world pose under a parent.
Result<SceneObject*> InstantiateTemplate(World& world, const Template& tmpl, Vec3 position, Quat rotation,
                                         Transform* parent);

// Prepares one object description (used by scenes and templates).
Result<std::unique_ptr<PreparedObject>> PrepareObject(const ComponentRegistry& registry, const Json& object,
                                                      LoadContext& ctx, std::map<std::string, PreparedObject*>& ids);

}  // namespace rescue
