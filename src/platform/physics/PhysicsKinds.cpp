/*
 * Ties each physics component class to the string under which the registry knows it, so that the
 * name "BoxCollider" in a scene stands for a BoxCollider.
 */
#include "platform/physics/PhysicsKinds.h"

#include "platform/fields/ComponentRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

namespace rescue {

void RegisterPhysicsKinds(ComponentRegistry& registry) {
  registry.Register<RigidBody>("RigidBody");
  registry.Register<BoxCollider>("BoxCollider");
  registry.Register<SphereCollider>("SphereCollider");
  registry.Register<CapsuleCollider>("CapsuleCollider");
}

}  // namespace rescue
