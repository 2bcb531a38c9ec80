#include "platform/physics/RigidBody.h"

#include "platform/physics/Physics.h"
#include "platform/scene/World.h"

namespace rescue {

void RigidBody::OnCreate() {
  if (Physics* p = world().Service<Physics>()) p->Register(*this);
}

void RigidBody::Describe(Fields<RigidBody>& f) {
  f.Field("constraints", &RigidBody::constraints)
      .Property("constraintFlags", &RigidBody::constraintFlags, &RigidBody::SetConstraintFlags)
      .Field("isKinematic", &RigidBody::isKinematic)
      .Field("useGravity", &RigidBody::useGravity)
      .Field("mass", &RigidBody::mass)
      .Field("linearDamping", &RigidBody::linearDamping)
      .Field("angularDamping", &RigidBody::angularDamping)
      .Field("velocity", &RigidBody::velocity)
      .Field("angularVelocity", &RigidBody::angularVelocity);
}

}  // namespace rescue
