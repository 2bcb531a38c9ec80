#pragma once
#include <vector>

#include "platform/cameras/CameraState.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"

namespace rescue {

class VirtualCamera;

// On the main camera: makes the best virtual camera live and blends to it over blendTime with an
// ease-in-out whenever the live camera changes; places its own object (and its Camera's field of view)
// after the frame.
class CameraBrain : public Component {
 public:
  static void Describe(Fields<CameraBrain>& f);

  float blendTime = 1;  // seconds of game time

  VirtualCamera* liveCamera() const { return live_.get(); }
  Ref<VirtualCamera> liveCameraRef() const { return live_; }
  // The camera being blended from; empty when not blending or when it has gone.
  Ref<VirtualCamera> blendingFromRef() const { return blending_ ? from_ : Ref<VirtualCamera>(); }
  bool isBlending() const { return blending_; }
  // Share of the blend's time gone, 0..1 (1 when not blending).
  float blendProgress() const;
  // The eased weight of the live camera, 0..1.
  float blendWeight() const { return EaseInOut(blendProgress()); }
  const CameraState& output() const { return output_; }

  // The camera service calls this after the virtual cameras have their views.
  void UpdateBrain(float dt, const std::vector<VirtualCamera*>& candidates);

  void OnCreate() override;

 private:
  Ref<VirtualCamera> live_;
  Ref<VirtualCamera> from_;
  CameraState fromState_;
  CameraState output_;
  bool hasOutput_ = false;
  bool blending_ = false;
  float elapsed_ = 0;
  bool registered_ = false;
};

}  // namespace rescue
