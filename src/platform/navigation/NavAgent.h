#pragma once
#include <cstdint>

#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/fields/Fields.h"

namespace rescue {

class Navigation;

// Walks its object along the navigation mesh toward a destination, around obstacles and other
// agents. While enabled and on an active object it owns the object's position.
class NavAgent : public Component {
 public:
  float speed = 3.5f;             // top speed (m/s); a change applies at once
  float acceleration = 8.0f;      // m/s²
  float angularSpeed = 360.0f;    // turning toward the way it walks (degrees/s)
  float stoppingDistance = 0.0f;  // stands once this close to the destination (m)
  bool autoBraking = true;        // slows down on the last stretch instead of stopping dead
  bool isStopped = false;         // holds still and keeps the destination
  float radius = 0.25f;
  float height = 1.8f;

  // Sets where to walk. A point off the mesh leads to the nearest reachable point. Ignored, and
  // false, while the agent is disabled.
  bool SetDestination(Vec3 point);
  Vec3 destination() const { return destination_; }
  bool hasDestination() const { return hasDestination_; }
  // Forgets the destination; the agent stands.
  void ResetPath();
  // Moves the agent to the nearest mesh point, keeping its destination. False when there is no mesh.
  bool Warp(Vec3 point);

  // Distance left along the path; 0 without a destination.
  float remainingDistance() const;
  Vec3 velocity() const;
  // In the crowd: enabled, on an active object, with a mesh. An agent added or loaded joins at
  // the start of the next frame.
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }
  bool pathPending() const;
  // Standing within the stopping distance of its destination.
  bool hasArrived() const { return arrived_; }

  void OnCreate() override;
  void OnEnabledChanged() override;
  void OnShown() override;
  void OnHidden() override;
  void AddToChecksum(Checksum& sum) const override;

  static void Describe(Fields<NavAgent>& f);

 private:
  friend class Navigation;
  void SetConfiguredDestination(Vec3 point);
  Navigation* navigation() const;

  mutable Navigation* navigation_ = nullptr;  // the world's, looked up once

  Vec3 destination_{};
  bool hasDestination_ = false;
  bool arrived_ = false;
  int crowdIndex_ = -1;
  bool joinPending_ = false;       // made, not yet placed in the crowd
  bool targetRequested_ = false;  // the crowd has a move target for it
  Vec3 target_{};                 // the mesh point it walks to
  Vec3 standPoint_{};             // where its path ended when it arrived
  Vec3 lastPosition_{};           // where the agent last put its object
  float lastSpeedField_ = -1;
  bool warnedNoMesh_ = false;
  // The last nearest-point look-up for a destination: a fight sets the same one every frame.
 public:
  struct NearestCache {
    uint64_t mesh = 0;  // the mesh it was found on (0: none yet)
    Vec3 destination{};
    int island = -1;
    bool found = false;
    uint64_t ref = 0;
    Vec3 point{};
  };

 private:
  NearestCache nearest_;
};

}  // namespace rescue
