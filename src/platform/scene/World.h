#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/Quat.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/scene/Clock.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/WorldService.h"

namespace rescue {

class ComponentRegistry;
class SceneManager;
struct Template;
class TemplateRef;

struct WorldConfig {
  std::filesystem::path assets;      // template, animator, sound and scene paths are relative to it
  uint64_t seed = 1;
};

// One running world: its objects and the frame loop. It builds none of its services: whoever makes
// the world installs them with their back ends (src/app for the game, a helper for tests), so the
// core never picks a device. The registry names the component kinds and outlives the world.
class World {
 public:
  World(const ComponentRegistry& registry, WorldConfig config = {});
  virtual ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- objects
  SceneObject& Create(std::string name, Transform* parent = nullptr);
  // Instantiates a template at a world position and rotation under a parent. Null on failure (logged).
  // Both are defined by the loader (loading/SceneLoader.cpp), which does the instancing.
  SceneObject* Copy(const Template& tmpl, Vec3 position, Quat rotation, Transform* parent = nullptr);
  SceneObject* Copy(const TemplateRef& tmpl, Vec3 position, Quat rotation, Transform* parent = nullptr);
  // Destroyed at the end of the frame.
  void Destroy(SceneObject& object);
  void Destroy(SceneObject* object) { if (object) Destroy(*object); }
  // Destroyed at once: hooks run and references read empty now; memory goes at the end of the frame.
  void DestroyNow(SceneObject& object);
  void KeepAcrossLoads(SceneObject& object);

  template <class T>
  T* FindFirst() const {
    for (const auto& [c, t] : Indexed<T>())
      if (!c->destroyed_ && c->object_->activeInHierarchy_) return static_cast<T*>(t);
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindAll(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& [c, t] : Indexed<T>())
      if (!c->destroyed_ && (includeInactive || c->object_->activeInHierarchy_)) out.push_back(static_cast<T*>(t));
    return out;
  }
  // First object with the name, in creation order (inactive ones too).
  SceneObject* FindObject(std::string_view name) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  // Root objects in creation order.
  std::vector<SceneObject*> roots() const;
  size_t objectCount() const;

  // --- frame loop
  void Tick(float dt);
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  Input& input() { return input_; }
  Random& random() { return random_; }
  // A hash of the world's state: every object's name, activity and world transform, what each
  // component adds (health, agents), and the random generator. The same seed and input give the
  // same checksum at the same frame.
  uint64_t Checksum() const;
  Application& app() { return app_; }
  RoutineScheduler& routines() { return routines_; }
  // The scene manager service; defined beside it in the loading folder.
  SceneManager& scenes() const;
  const std::filesystem::path& assets() const { return config_.assets; }
  const ComponentRegistry& registry() const { return *registry_; }

  void SetInputSource(InputSource* source) { inputSource_ = source; }
  // True while Tick runs (its frame counted already), false between frames.
  bool inTick() const { return inTick_; }
  void SetPointerRouter(PointerRouter* router) { pointerRouter_ = router; }

  // --- services
  // The first service that is an S, in stage order; remembered per type until a service is added,
  // since components ask for theirs every frame.
  template <class S>
  S* Service() const {
    const size_t slot = TypeSlot<S>();
    if (slot >= serviceCache_.size()) serviceCache_.resize(slot + 1);
    CachedService& cached = serviceCache_[slot];
    if (!cached.known) {
      cached.service = nullptr;
      for (auto& s : services_)
        if (auto* t = dynamic_cast<S*>(s.get())) {
          cached.service = t;
          break;
        }
      cached.known = true;
    }
    return static_cast<S*>(cached.service);
  }
  template <class S>
  S& AddService(std::unique_ptr<S> service) {
    S& ref = *service;
    InsertService(std::move(service));
    return ref;
  }

  // --- creation batches: OnCreate of everything made inside runs when the outermost batch ends.
  void BeginCreateBatch() { ++batchDepth_; }
  void EndCreateBatch();
  // Scene switching helpers for SceneManager.
  void DestroySceneObjects();
  void NotifySceneLoaded();

  // Called by SceneObject and Transform.
  void OnActiveChanged(SceneObject& object);
  void OnParentChanged(SceneObject& object, Transform* oldParent);
  // Bumped by every re-parent, so caches of the hierarchy (the widget layout) know to rebuild.
  uint64_t hierarchyGeneration() const { return hierarchyGeneration_; }
  // Bumped whenever a component is added, removed or destroyed, so caches of who has which
  // component know to look again.
  uint64_t componentGeneration() const { return componentGeneration_; }
  void RegisterComponent(Component& component);
  void UnregisterComponent(Component& component);

 private:
  // Components of one type in creation order. Services look the world over every frame, and a cast
  // per component each time adds up: each index casts only the components made since it last looked.
  struct TypeIndex {
    bool valid = false;       // false: start again
    size_t scanned = 0;       // components_ before this were looked at
    std::vector<std::pair<Component*, void*>> items;  // the component and its T*
  };
  // A small number per C++ type, the same in every world: the slot of its index and cached service.
  static size_t NextTypeSlot();
  template <class T>
  static size_t TypeSlot() {
    static const size_t slot = NextTypeSlot();
    return slot;
  }
  template <class T>
  const std::vector<std::pair<Component*, void*>>& Indexed() const {
    const size_t slot = TypeSlot<T>();
    if (slot >= typeIndex_.size()) typeIndex_.resize(slot + 1);
    TypeIndex& index = typeIndex_[slot];
    if (!index.valid) {
      index.items.clear();
      index.scanned = 0;
      index.valid = true;
    }
    for (; index.scanned < components_.size(); ++index.scanned) {
      Component* c = components_[index.scanned];
      if (!c->destroyed_)
        if (T* t = dynamic_cast<T*>(c)) index.items.emplace_back(c, t);
    }
    return index.items;
  }

  void InsertService(std::unique_ptr<WorldService> service);
  void RunCreate(Component& component);
  void RefreshActive(SceneObject& object, bool parentActive);
  void FlushPendingCreates();
  void DestroyRecursive(SceneObject& object);
  static std::vector<Component*> ComponentsOf(const SceneObject& object);
  void CollectGarbage();
  void StepPhysics(float dt);

  WorldConfig config_;
  const ComponentRegistry* registry_;
  Clock clock_;
  Input input_;
  Random random_;
  Application app_;
  RoutineScheduler routines_;
  InputSource* inputSource_ = nullptr;
  bool inTick_ = false;
  PointerRouter* pointerRouter_ = nullptr;

  std::vector<std::unique_ptr<SceneObject>> objects_;   // creation order
  std::vector<Component*> components_;                  // creation order; null once destroyed
  // Those of components_ whose type has the hook, in the same order.
  std::vector<Component*> frameHooks_, afterFrameHooks_, physicsStepHooks_;
  uint64_t hierarchyGeneration_ = 1;                    // bumped whenever a parent changes
  uint64_t componentGeneration_ = 1;                    // bumped whenever components come or go
  mutable std::vector<TypeIndex> typeIndex_;  // by TypeSlot
  struct CachedService {
    bool known = false;
    void* service = nullptr;  // the S* of the slot's type
  };
  mutable std::vector<CachedService> serviceCache_;  // by TypeSlot; cleared when a service is added
  std::vector<Component*> pendingFirstFrame_;
  std::vector<Component*> pendingCreate_;
  std::vector<SceneObject*> pendingDestroy_;
  std::vector<std::unique_ptr<Component>> graveyardComponents_;
  std::vector<std::unique_ptr<WorldService>> services_;
  uint64_t nextCreationIndex_ = 1;
  int batchDepth_ = 0;
  bool hasNullComponents_ = false;
  bool hasDeadObjects_ = false;
  bool tearingDown_ = false;

  friend class SceneObject;
};

}  // namespace rescue
