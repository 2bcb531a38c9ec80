/*
 * Works out world poses from local ones on demand and maintains the parent and child links.
 * Setters convert world values to local ones, store them and mark the subtree stale. The next read
 * of a pose calls Recompute, which first brings the parent's pose up to date.
 */
#include "platform/scene/Transform.h"

#include <algorithm>

#include "platform/core/Log.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rescue {

void Transform::Recompute() const {
  if (parent_) {
    // The same arithmetic, in the same order, as walking the chain on every read did.
    const WorldPose& p = parent_->Pose();
    // Compares bits, so the turned offset is reused only for an identical parent rotation and
    // scale. If just the parent moves from (0,0,0) to (1,0,0) and the offset is (0,2,0), the
    // position becomes (1,2,0) by the addition below.
    if (!derived_ || std::memcmp(&p.rotation, &derivedFromRotation_, sizeof(Quat)) != 0 ||
        std::memcmp(&p.scale, &derivedFromScale_, sizeof(Vec3)) != 0) {
      derivedOffset_ = p.rotation * Scale(p.scale, localPosition_);
      world_.rotation = (p.rotation * localRotation_).Normalized();
      world_.scale = Scale(p.scale, localScale_);
      derivedFromRotation_ = p.rotation;
      derivedFromScale_ = p.scale;
      derived_ = true;
    }
    world_.position = p.position + derivedOffset_;
  } else {
    world_ = {localPosition_, localRotation_, localScale_};
    // The root case leaves the derived values untouched, so a later parent must trigger the full
    // calculation.
    derived_ = false;
  }
  stale_ = false;
  matrixStale_ = true;
  ++version_;
}

void Transform::MarkStale() {
  if (stale_) return;
  stale_ = true;
  for (TransformWatcher* w : watchers_) w->WorldPoseStale();
  for (Transform* child : children_) child->MarkStale();
}

const Mat4& Transform::localToWorld() const {
  const WorldPose& w = Pose();
  if (matrixStale_) {
    matrix_ = Mat4::Trs(w.position, w.rotation, w.scale);
    matrixStale_ = false;
  }
  return matrix_;
}

void Transform::Detach() {
  if (!parent_) return;
  std::erase(parent_->children_, this);
  parent_ = nullptr;
  // The local pose is kept, so the world pose changes to match it.
  MarkStale();
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  return position() + rotation() * Scale(lossyScale(), local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 s = lossyScale();
  Vec3 p = rotation().Inverse() * (world - position());
  // An axis with zero scale cannot be inverted and gives 0: scale (2,1,0) with a turned-back
  // offset (6,3,5) yields (3,3,0).
  return {s.x != 0 ? p.x / s.x : 0, s.y != 0 ? p.y / s.y : 0, s.z != 0 ? p.z / s.z : 0};
}

void Transform::SetPosition(Vec3 world) {
  Store(localPosition_, parent_ ? parent_->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quat world) {
  Store(localRotation_, parent_ ? (parent_->rotation().Inverse() * world).Normalized() : world.Normalized());
}

void Transform::LookAt(Vec3 point) {
  Vec3 dir = point - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
  if (dir.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quat::LookRotation(dir, Vec3::Up()));
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[index];
}

bool Transform::IsChildOf(const Transform& other) const {
  // The walk starts at this transform, so it counts as its own child; SetParent relies on that to
  // refuse parenting to itself.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  // A dead object's memory goes at the end of the frame: no live link may lead into it.
  if (object_->isDestroyed() || (parent && parent->object().isDestroyed())) {
    Log::Warning("'" + object_->name() + "' cannot be parented: " +
                 (object_->isDestroyed() ? "it is destroyed" : "'" + parent->object().name() + "' is destroyed"));
    return;
  }
  if (parent && parent->IsChildOf(*this)) {
    Log::Warning("'" + object_->name() + "' cannot become a child of its own descendant '" + parent->object().name() + "'");
    return;
  }
  // The world pose has to be read before the links change, since later reads go through the new
  // parent.
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();
  Transform* old = parent_;
  if (old) std::erase(old->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  MarkStale();
  if (keepWorld) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    if (parent_) {
      Vec3 ps = parent_->lossyScale();
      // A world scale of 6 under a parent scale of 2 becomes a local 3; a zero parent axis gives
      // 0.
      localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                     ps.z != 0 ? worldScale.z / ps.z : 0};
    } else {
      localScale_ = worldScale;
    }
    // localScale_ was written directly rather than through Store, so its bookkeeping is done here
    // by hand.
    derived_ = false;
    MarkStale();
  }
  // Comes last because the World refreshes activity from the new parent and may run hooks, which
  // should see the finished links and pose.
  object_->world().OnParentChanged(*object_, old);
}

}  // namespace rescue
