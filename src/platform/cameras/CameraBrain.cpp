#include "platform/cameras/CameraBrain.h"

#include "platform/cameras/CameraService.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/rendering/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rescue {

void CameraBrain::Describe(Fields<CameraBrain>& f) {
  f.Field("blendTime", &CameraBrain::blendTime)
      .ReadOnly("liveCamera", &CameraBrain::liveCameraRef)
      .ReadOnly("blendingFrom", &CameraBrain::blendingFromRef)
      .ReadOnly("isBlending", &CameraBrain::isBlending)
      .ReadOnly("blendProgress", &CameraBrain::blendProgress);
}

void CameraBrain::OnCreate() {
  if (registered_) return;
  if (auto* s = world().Service<CameraService>()) s->Add(*this);
  registered_ = true;
}

float CameraBrain::blendProgress() const {
  if (!blending_) return 1;
  return blendTime > 0 ? std::min(1.0f, elapsed_ / blendTime) : 1;
}

void CameraBrain::UpdateBrain(float dt, const std::vector<VirtualCamera*>& candidates) {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : candidates)
    if (!best || c->priority() > best->priority() ||
        (c->priority() == best->priority() && c->raiseOrder() > best->raiseOrder()))
      best = c;

  if (best && best != live_.get()) {
    if (hasOutput_ && blendTime > 0) {
      // From the camera that was live while it keeps running; from a frozen view when a blend is cut
      // short or the old camera has gone.
      VirtualCamera* old = live_.get();
      if (!blending_ && old && old->isActiveAndEnabled()) {
        from_ = Ref<VirtualCamera>(old);
        fromState_ = old->state();
      } else {
        from_.reset();
        fromState_ = output_;
      }
      blending_ = true;
      elapsed_ = 0;
    } else {
      blending_ = false;
    }
    if (VirtualCamera* old = live_.get()) old->live_ = false;
    live_ = Ref<VirtualCamera>(best);
    best->live_ = true;
  } else if (blending_) {
    elapsed_ += std::max(0.0f, dt);
    // A hair of rounding must not add a frame to the blend.
    if (elapsed_ >= blendTime - 1e-4f) blending_ = false;
  }

  VirtualCamera* live = live_.get();
  if (!live || !live->isActiveAndEnabled()) {
    // Nothing to show: the camera stays where it is.
    blending_ = false;
    return;
  }
  if (blending_) {
    if (VirtualCamera* from = from_.get(); from && from->isActiveAndEnabled()) fromState_ = from->state();
    else from_.reset();
    output_ = MixCameraStates(fromState_, live->state(), blendWeight());
  } else {
    output_ = live->state();
    from_.reset();
  }
  hasOutput_ = true;

  transform().SetPositionAndRotation(output_.position, output_.rotation);
  if (auto* cam = object().Get<Camera>()) cam->fieldOfView = output_.fieldOfView;
}

}  // namespace rescue
