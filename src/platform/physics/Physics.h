#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Vec3.h"
#include "platform/scene/WorldService.h"

namespace rescue {

class Collider;
class RigidBody;
class SceneObject;

// One rigid-body world per World, stepped at every physics step. Transforms are the truth: before a
// step every collider takes its pose from its transform; after it, bodies that physics moves write
// theirs back (never along a frozen axis). Trigger contacts are found after the step and delivered
// to every component of both objects, once per pair until the pair separates.
class Physics : public WorldService {
 public:
  explicit Physics(World& world);
  ~Physics() override;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  ServiceStage stage() const override { return ServiceStage::Physics; }
  void PhysicsStep(float step) override;
  void ComponentDestroyed(Component& component) override;

  // Every live collider touching or inside the sphere, triggers included, one entry per collider,
  // in collider creation order. The pointers are valid until the next frame step.
  std::vector<Collider*> OverlapSphere(Vec3 centre, float radius) const;
  std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, uint32_t layerMask) const;

  // Every collider that has been created and not destroyed, in creation order, live or not (read
  // each one's isLive(), isStatic(), isTrigger and worldShape()).
  const std::vector<Collider*>& colliders() const { return colliders_; }

  // Says whether something else (an enabled navigation agent) owns an object's position. Such a
  // body is moved by its transform like a kinematic one and never written back.
  void SetPoseOwnerQuery(std::function<bool(SceneObject&)> query) { poseOwner_ = std::move(query); }

  // Bullet's work for what stands still (boxes, kinematic velocities, contacts of resting pairs)
  // is kept from the step before instead of being done again to the same result. On by default;
  // off only to show that it changes nothing.
  void SetKeepUnchanged(bool on);
  // How much the last step kept: broadphase boxes, kinematic velocities, contact pairs.
  struct Kept {
    int boxes = 0, velocities = 0, pairs = 0;
  };
  Kept keptLastStep() const;

  Vec3 gravity() const { return gravity_; }
  void SetGravity(Vec3 g) { gravity_ = g; }

  // Called by the components when they are created.
  void Register(Collider& collider);
  void Register(RigidBody& body);
  // Forgets the pairs a collider is touching (it was switched off or hidden).
  void EndContacts(Collider& collider);

 private:
  struct Impl;
  void SyncIn(float step);
  void WriteBack();
  void FindTriggerContacts();

  World& world_;
  std::unique_ptr<Impl> impl_;
  std::vector<Collider*> colliders_;  // creation order
  std::vector<RigidBody*> bodies_;    // creation order
  std::function<bool(SceneObject&)> poseOwner_;
  Vec3 gravity_{0, -9.81f, 0};
};

}  // namespace rescue
