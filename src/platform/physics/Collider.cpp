/*
 * Ties a collider's life to the Physics service: creation registers it, and switching off or
 * hiding ends its contacts. Without that service these steps do nothing.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rescue {

// Looked up at each call, so no body pointer is held here.
RigidBody* Collider::attachedRigidBody() const { return object().GetInParent<RigidBody>(); }

void Collider::OnCreate() {
  if (Physics* p = world().Service<Physics>()) p->Register(*this);
}

void Collider::OnEnabledChanged() {
  if (enabled()) return;
  if (Physics* p = world().Service<Physics>()) p->EndContacts(*this);
}

void Collider::OnHidden() {
  if (Physics* p = world().Service<Physics>()) p->EndContacts(*this);
}

}  // namespace rescue
