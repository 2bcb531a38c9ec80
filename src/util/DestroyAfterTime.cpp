/*
 * Starts a routine that waits the given time, then destroys the object this component sits on.
 */
#include "util/DestroyAfterTime.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rescue {

void DestroyAfterTime::DestroyGameObject(float time) { StartRoutine(DestroyGameObjectCor(time)); }

Routine DestroyAfterTime::DestroyGameObjectCor(float time) {
  co_await Wait(time);
  world().Destroy(object());
}

}  // namespace rescue
