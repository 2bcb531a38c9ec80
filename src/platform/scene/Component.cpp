/*
 * Forwards a component's calls to its object and that object's world, so all but SetEnabled and
 * isActiveAndEnabled need it attached first.
 */
#include "platform/scene/Component.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rescue {

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }
const Clock& Component::clock() const { return object_->world().clock(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Unattached or destroyed, only the flag changes, since an override may reach for the object.
  if (object_ && !destroyed_) OnEnabledChanged();
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

// Passes this component as the owner, by which StopAllRoutines later picks its routines.
RoutineHandle Component::StartRoutine(Routine routine) { return world().routines().Start(std::move(routine), *this); }
void Component::StopRoutine(RoutineHandle handle) { world().routines().Stop(handle); }
void Component::StopAllRoutines() { world().routines().StopOwnedBy(*this); }
bool Component::IsRoutineRunning(RoutineHandle handle) const { return world().routines().IsRunning(handle); }

}  // namespace rescue
