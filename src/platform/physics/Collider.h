#pragma once
#include "platform/core/Vec3.h"
#include "platform/physics/ColliderShape.h"
#include "platform/scene/Component.h"
#include "platform/fields/Fields.h"

namespace rescue {

class RigidBody;
class Physics;

// Base of the box, sphere and capsule colliders. A collider belongs to the nearest RigidBody on its
// object or above it; without one it is static. A trigger pushes nothing and reports contacts.
// Disabling it (SetEnabled) or hiding its object takes it out of physics, contacts and queries.
class Collider : public Component {
 public:
  Vec3 centre;  // in the object's local frame (scaled with it)
  bool isTrigger = false;

  // The solid in world space from the transform as it is now.
  virtual ColliderShape worldShape() const = 0;
  // Everything worldShape() reads besides the transform's world pose. Physics keeps a shape while
  // these (to the bit) and the transform hold, so every field it reads must be here.
  struct ShapeInputs {
    Vec3 centre;
    Vec3 dimensions;
    int axis = 0;
  };
  virtual ShapeInputs shapeInputs() const = 0;
  Bounds worldBounds() const { return worldShape().WorldBounds(); }
  // The rigid body that moves it, or null for a static collider.
  RigidBody* attachedRigidBody() const;
  bool isStatic() const { return attachedRigidBody() == nullptr; }
  // Takes part in physics, contacts and queries now.
  bool isLive() const { return !destroyed() && created() && isActiveAndEnabled(); }

  void OnCreate() override;
  // Switched off or hidden: its touching pairs end now, so touching again is a new contact.
  void OnEnabledChanged() override;
  void OnHidden() override;

 protected:
  template <class T>
  static void DescribeCommon(Fields<T>& f) {
    f.Field("centre", &T::centre).Field("isTrigger", &T::isTrigger);
  }

 private:
  friend class Physics;
  struct PhysicsColliderSlot* physicsSlot_ = nullptr;  // owned by Physics
};

}  // namespace rescue
