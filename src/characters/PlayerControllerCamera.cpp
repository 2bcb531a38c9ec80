// The hero's camera operations beside ChangeCamera: the engage-camera shake and the rotation
// smoothing toward the hero.
#include "characters/PlayerController.h"
#include "game_flow/PlayFacts.h"
#include "game_flow/WaveController.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Quat.h"
#include "platform/scene/Clock.h"
#include "platform/scene/SceneObject.h"

namespace rescue {

void PlayerController::ShakeCamera() {
  if (WaveController* wave = play::CurrentWave()) wave->ShakeCamera(0.5f, 10);
}

// Each component of the camera's rotation eases toward the hero's, all on the one shared velocity.
void PlayerController::ChangeCamVariable(Ref<VirtualCamera> cam) {
  if (!cam) return;
  Transform& t = cam->transform();
  const Quat from = t.rotation();
  const Quat to = transform().rotation();
  const float dt = clock().deltaTime();
  const float x = SmoothDamp(from.x, to.x, velocity, 2, dt);
  const float y = SmoothDamp(from.y, to.y, velocity, 2, dt);
  const float z = SmoothDamp(from.z, to.z, velocity, 2, dt);
  const float w = SmoothDamp(from.w, to.w, velocity, 2, dt);
  t.SetRotation(Quat{x, y, z, w}.Normalized());
}

Routine PlayerController::ChangeCameraSetting(Ref<VirtualCamera>) {
  canChangeCamVariable = true;
  co_await Wait(2);
  canChangeCamVariable = false;
}

}  // namespace rescue
