#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/routines/Routine.h"
#include "platform/scene/Ref.h"

namespace rescue {

class Checksum;

class SceneObject;
class Transform;
class World;
class Clock;
class Collider;
struct PointerEvent;

// The per-frame hooks a component type overrides, so the world calls only those that do something.
enum ComponentHooks : uint8_t {
  kFrameHook = 1,
  kAfterFrameHook = 2,
  kPhysicsStepHook = 4,
  kAllHooks = 7,
};

// Base of every behaviour. Hooks are empty by default; the world calls them (see World::Tick).
class Component : public Referable {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject& object() const { return *object_; }
  // False while it is being made, before it is put on an object.
  bool attached() const { return object_ != nullptr; }
  Transform& transform() const;
  World& world() const;
  const Clock& clock() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an active object.
  bool isActiveAndEnabled() const;

  // The registered type name ("PlayerController"), empty for unregistered classes.
  std::string_view typeName() const { return typeName_; }

  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle handle) const;

  virtual void OnCreate() {}
  virtual void OnFirstFrame() {}
  virtual void OnFrame() {}
  virtual void OnAfterFrame() {}
  virtual void OnPhysicsStep() {}
  virtual void OnTriggerContact(Collider& /*other*/) {}
  virtual void OnVisible() {}
  virtual void OnInvisible() {}
  virtual void OnShown() {}
  virtual void OnHidden() {}
  virtual void OnDestroyed() {}
  virtual void OnPointerDown(const PointerEvent& /*event*/) {}
  virtual void OnPointerUp(const PointerEvent& /*event*/) {}
  // Engine components react to SetEnabled (agents leave the crowd, colliders stop touching).
  virtual void OnEnabledChanged() {}
  // Adds the state a run depends on beyond the transform (health, an agent's way) to the world's
  // checksum; nothing by default.
  virtual void AddToChecksum(Checksum& /*sum*/) const {}
  // True for components that only change what the player sees (a flash, a camera's framing) and
  // never what the game does; the world's checksum leaves them out, so a run compares equal with or
  // without them.
  virtual bool looksOnly() const { return false; }

  // The per-frame hooks of the concrete type; every hook when it is not known (made outside Add and
  // the registry), which only costs calls that do nothing.
  template <class T>
  static constexpr uint8_t HooksOf() {
    uint8_t h = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnFrame), decltype(&Component::OnFrame)>) h |= kFrameHook;
    if constexpr (!std::is_same_v<decltype(&T::OnAfterFrame), decltype(&Component::OnAfterFrame)>) h |= kAfterFrameHook;
    if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), decltype(&Component::OnPhysicsStep)>) h |= kPhysicsStepHook;
    return h;
  }
  void SetHooks(uint8_t hooks) { hooks_ = hooks; }
  uint8_t hooks() const { return hooks_; }

  bool created() const { return created_; }
  bool destroyed() const { return destroyed_; }
  uint64_t creationIndex() const { return creationIndex_; }

 private:
  friend class World;
  friend class SceneObject;
  SceneObject* object_ = nullptr;
  std::string_view typeName_;
  uint64_t creationIndex_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool firstFrameDone_ = false;
  bool destroyed_ = false;
  uint8_t hooks_ = kAllHooks;
};

}  // namespace rescue
