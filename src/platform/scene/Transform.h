#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/Mat4.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

namespace rescue {

class SceneObject;

// Told when a transform's world pose goes stale (its own change or an ancestor's), so a cache of
// it is refreshed only when something moved. Not told again until the pose has been read.
class TransformWatcher {
 public:
  virtual void WorldPoseStale() = 0;

 protected:
  ~TransformWatcher() = default;
};

// Local pose relative to the parent. World values are cached: a local change or re-parent marks the
// transform and its subtree stale, and a read recomputes only the stale part of its parent chain.
// A stale transform's descendants are always stale too, so marking stops at the first stale node.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : object_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& object() const { return *object_; }

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  // Setting the value a transform already has (bit for bit) changes nothing and marks nothing.
  void SetLocalPosition(Vec3 p) { Store(localPosition_, p); }
  void SetLocalRotation(Quat q) { Store(localRotation_, q.Normalized()); }
  void SetLocalScale(Vec3 s) { Store(localScale_, s); }
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 deg) { SetLocalRotation(Quat::Euler(deg)); }

  Vec3 position() const { return Pose().position; }
  Quat rotation() const { return Pose().rotation; }
  Vec3 lossyScale() const { return Pose().scale; }
  // Translate * rotate * scale from this transform's space to the world's.
  const Mat4& localToWorld() const;
  void SetPosition(Vec3 world);
  void SetRotation(Quat world);
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }
  void SetPositionAndRotation(Vec3 p, Quat q) { SetPosition(p); SetRotation(q); }

  // Bumped by every change of this transform's world pose (its own or an ancestor's), so caches
  // derived from it know when to recompute.
  uint64_t version() const {
    Pose();
    return version_;
  }

  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return rotation().Inverse() * world; }
  void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
  // Points +z at the point, with world up as up.
  void LookAt(Vec3 point);

  Transform* parent() const { return parent_; }
  // Re-parents; with keepWorld the world pose stays and the local pose is recomputed.
  void SetParent(Transform* parent, bool keepWorld = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  bool IsChildOf(const Transform& other) const;
  int siblingIndex() const;

  // Not owned; a watcher takes itself off before it goes.
  void Watch(TransformWatcher& watcher) { watchers_.push_back(&watcher); }
  void Unwatch(TransformWatcher& watcher) { std::erase(watchers_, &watcher); }

 private:
  friend class World;
  struct WorldPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};
  };
  const WorldPose& Pose() const {
    if (stale_) Recompute();
    return world_;
  }
  template <class T>
  void Store(T& field, const T& value) {
    if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
    field = value;
    derived_ = false;
    MarkStale();
  }
  void Recompute() const;
  void MarkStale();
  void Detach();  // from the parent, keeping the local pose

  SceneObject* object_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::vector<TransformWatcher*> watchers_;
  mutable WorldPose world_;
  mutable Mat4 matrix_;
  mutable uint64_t version_ = 0;
  mutable bool stale_ = true;
  mutable bool matrixStale_ = true;
  // What the world rotation and scale and the turned offset of the position were last worked out
  // from: when only the parent's position changed (a prop bobbing, a body moving), a recompute is
  // one addition, with the same bits as doing it all again.
  mutable Quat derivedFromRotation_;
  mutable Vec3 derivedFromScale_;
  mutable Vec3 derivedOffset_;  // parent rotation * (parent scale * local position)
  mutable bool derived_ = false;  // false once a local value changed
};

}  // namespace rescue
