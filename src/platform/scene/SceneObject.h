/*
 * Holds one scene object: its identity, activity, transform and owned components, with typed
 * searches over itself, its descendants and its ancestors. The searches use dynamic_cast, so
 * asking for a base class also finds derived components, and they pass over destroyed ones. Adding
 * and removing components and switching activity go through the World, which is a friend because
 * it also writes the flags and indexes kept here.
 */
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace rescue {

class World;

class SceneObject : public Referable {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject() override;

  World& world() const { return *world_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  // A cached value: true when this object and its ancestors are all active themselves. World
  // refreshes it on activity and parent changes.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool isKeptAcrossLoads() const { return keptAcrossLoads_; }
  bool isDestroyed() const { return destroyed_; }

  // Components in the order they were added.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* Get() const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetAll() const {
    // The result is a separate list, so a caller may add or remove components while walking it.
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Self first, then children depth first; inactive children only when asked.
  template <class T>
  T* GetInChildren(bool includeInactive = false) const {
    // The starting object is searched even when it is inactive.
    if (auto* t = Get<T>()) return t;
    for (Transform* child : transform_.children()) {
      SceneObject& o = child->object();
      // Tests the child's own flag, not activeInHierarchy, so a search begun below an inactive
      // ancestor still finds components.
      if (!includeInactive && !o.activeSelf()) continue;
      if (auto* t = o.GetInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetAllInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetInParent() const {
    // Starts at this object and ignores activity on the way up.
    for (const Transform* t = &transform_; t; t = t->parent())
      if (auto* c = t->object().Get<T>()) return c;
    return nullptr;
  }

  // Adds a component; its OnCreate runs at once when the object is active (outside a load).
  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    // Must come before Attach: registration reads the hooks to decide which per-frame lists the
    // component joins.
    owned->SetHooks(Component::HooksOf<T>());
    T& ref = *owned;
    Attach(std::move(owned), {});
    return ref;
  }
  Component& AddOwned(std::unique_ptr<Component> component, std::string_view typeName);
  // Removes at once: OnDestroyed runs and references to it read empty.
  void Remove(Component& component);

  // The file-scoped id it was loaded with ("guard1/healthBar"), empty for run-time objects.
  const std::string& sceneId() const { return sceneId_; }
  void SetSceneId(std::string id) { sceneId_ = std::move(id); }

 private:
  friend class World;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    for (T* t : GetAll<T>()) out.push_back(t);
    for (Transform* child : transform_.children()) {
      const SceneObject& o = child->object();
      if (includeInactive || o.activeSelf()) o.CollectInChildren<T>(out, includeInactive);
    }
  }
  void Attach(std::unique_ptr<Component> component, std::string_view typeName);

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  // World sets this on the root of a tree and checks it only on roots when clearing a scene.
  bool keptAcrossLoads_ = false;
  bool destroyed_ = false;
  // Set by World::Destroy so a second request is not queued; the object stays live until the end
  // of the tick.
  bool destroyPending_ = false;
  uint64_t creationIndex_ = 0;
  std::string sceneId_;
  Transform transform_;
  // Declared after transform_, so components are destroyed first and the transform still exists
  // while their destructors run.
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace rescue
