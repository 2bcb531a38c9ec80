#pragma once
#include <cstdint>

#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/fields/EnumNames.h"
#include "platform/fields/Fields.h"

namespace rescue {

// Axes a rigid body may not move or turn along. Flags combine; the named sets are the usual ones.
enum class RigidBodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 1 << 0,
  FreezePositionY = 1 << 1,
  FreezePositionZ = 1 << 2,
  FreezeRotationX = 1 << 3,
  FreezeRotationY = 1 << 4,
  FreezeRotationZ = 1 << 5,
  FreezePosition = 0b000111,
  // Upright: no rotation, position free.
  RotationLock = 0b111000,
  // No rotation and only x free: the body may slide sideways along its lane.
  LaneLock = 0b111110,
  FullLock = 0b111111,
};

RESCUE_ENUM_NAMES(RigidBodyConstraints, {RigidBodyConstraints::None, "None"},
                  {RigidBodyConstraints::RotationLock, "RotationLock"},
                  {RigidBodyConstraints::LaneLock, "LaneLock"}, {RigidBodyConstraints::FullLock, "FullLock"},
                  {RigidBodyConstraints::FreezePosition, "FreezePosition"},
                  {RigidBodyConstraints::FreezePositionX, "FreezePositionX"},
                  {RigidBodyConstraints::FreezePositionY, "FreezePositionY"},
                  {RigidBodyConstraints::FreezePositionZ, "FreezePositionZ"},
                  {RigidBodyConstraints::FreezeRotationX, "FreezeRotationX"},
                  {RigidBodyConstraints::FreezeRotationY, "FreezeRotationY"},
                  {RigidBodyConstraints::FreezeRotationZ, "FreezeRotationZ"})

constexpr RigidBodyConstraints operator|(RigidBodyConstraints a, RigidBodyConstraints b) {
  return static_cast<RigidBodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidBodyConstraints operator&(RigidBodyConstraints a, RigidBodyConstraints b) {
  return static_cast<RigidBodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool HasAll(RigidBodyConstraints set, RigidBodyConstraints flags) { return (set & flags) == flags; }

// Scene files and probes write a set by name ("LaneLock") or as a list of names OR'd together
// (["FreezePositionY", "RotationLock"]); a probe prints the name, or the single flags when the set
// has none.
template <>
struct ValueTraits<RigidBodyConstraints> {
  static Status Load(const Json& j, RigidBodyConstraints& out, LoadContext& ctx);
  static Json ToJson(RigidBodyConstraints v);
  static Result<Json> Probe(RigidBodyConstraints& v, std::span<const std::string> rest) { return ProbeLeaf(v, rest); }
};

class Physics;

// Makes its object (and the colliders on it and on its children) move under physics. The transform
// stays the truth: what game code writes there is where the body is at the next physics step.
class RigidBody : public Component {
 public:
  RigidBodyConstraints constraints = RigidBodyConstraints::None;
  // Moved only by its transform; still pushes other bodies.
  bool isKinematic = false;
  bool useGravity = true;
  float mass = 1;
  // Fraction of the speed lost per second (0..1).
  float linearDamping = 0;
  float angularDamping = 0.05f;
  // Metres per second and radians per second, world axes; read back after every physics step.
  Vec3 velocity;
  Vec3 angularVelocity;

  // Any combination of flags, for sets without a name.
  uint32_t constraintFlags() const { return static_cast<uint32_t>(constraints); }
  void SetConstraintFlags(uint32_t flags) { constraints = static_cast<RigidBodyConstraints>(flags & 0b111111u); }
  bool IsFrozen(RigidBodyConstraints flag) const { return HasAll(constraints, flag); }

  void OnCreate() override;

  static void Describe(Fields<RigidBody>& f);

 private:
  friend class Physics;
  struct PhysicsBodySlot* physicsSlot_ = nullptr;  // owned by Physics
};

}  // namespace rescue
