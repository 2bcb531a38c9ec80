#pragma once
#include <cstdint>

#include "platform/cameras/CameraState.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"

namespace rescue {

class SceneObject;
class FollowTransposer;
class AimComposer;
class CameraNoise;
class GroupFraming;

// The stages on a camera's object (the first of each kind), found in one pass over its components.
struct CameraStages {
  FollowTransposer* body = nullptr;
  AimComposer* aim = nullptr;
  CameraNoise* noise = nullptr;
  GroupFraming* group = nullptr;
  static CameraStages Of(const SceneObject& object);
};

// A candidate view. The camera brain makes the active one with the highest priority live; among equal
// priorities the one raised last (priority set, enabled or shown most recently) wins. Its stages on the
// same object shape the view: FollowTransposer places it after `follow`, AimComposer turns it toward
// `lookAt`, GroupFraming frames a group over that, CameraNoise shakes it.
class VirtualCamera : public Component {
 public:
  static void Describe(Fields<VirtualCamera>& f);

  Ref<SceneObject> follow;
  Ref<SceneObject> lookAt;
  float fieldOfView = 60;

  int priority() const { return priority_; }
  // Every set counts as a raise for ties, also to the same value.
  void SetPriority(int priority);
  uint64_t raiseOrder() const { return raiseOrder_; }

  // The view it computed this frame, with noise.
  const CameraState& state() const { return state_; }
  bool isLive() const { return live_; }

  // The camera service calls this once a frame for every active camera, before the brains choose,
  // with the stages of the camera's object (shared by every camera on it).
  void UpdateState(float dt, float aspect, const CameraStages& stages);
  // The stages of its object, looked up again only when components came or went.
  const CameraStages& stages();

  void OnCreate() override;
  void OnShown() override;
  void OnEnabledChanged() override;

 private:
  friend class CameraBrain;
  void Raise();

  int priority_ = 10;
  uint64_t raiseOrder_ = 0;
  CameraState state_;
  uint64_t lastFrame_ = 0;
  bool updatedOnce_ = false;
  bool live_ = false;
  bool registered_ = false;
  CameraStages stages_;
  uint64_t stagesGeneration_ = 0;  // the world's component generation stages_ was found at
};

// Shake: smooth noise on the camera's angles and position, scaled by the gains. Deterministic: the
// noise is seeded by the component's creation order.
class CameraNoise : public Component {
 public:
  static void Describe(Fields<CameraNoise>& f);

  float amplitudeGain = 1;
  float frequencyGain = 1;

  // Degrees of shake per unit of amplitude gain, and metres.
  static constexpr float kDegreesPerGain = 0.3f;
  static constexpr float kMetresPerGain = 0.02f;
  static constexpr float kHertzPerGain = 3.0f;

  // Advances the noise and returns the offsets (Euler degrees, metres) for this frame.
  void Advance(float dt, Vec3& angles, Vec3& offset);

 private:
  double phase_ = 0;
};

// Turns the camera toward its look-at target. The vertical angle follows at once; the horizontal angle
// is damped, but never lets the target leave the soft zone (a share of the screen width, centred).
class AimComposer : public Component {
 public:
  static void Describe(Fields<AimComposer>& f);

  float horizontalDamping = 0.5f;  // seconds; 0 follows at once
  float softZoneWidth = 0.8f;      // 0..2 screen widths
};

enum class FollowBinding { LockToTargetWithWorldUp, WorldSpace };
RESCUE_ENUM_NAMES(FollowBinding, {FollowBinding::LockToTargetWithWorldUp, "LockToTargetWithWorldUp"},
                  {FollowBinding::WorldSpace, "WorldSpace"})

// Places the camera at an offset from its follow target, turned with the target's heading unless the
// binding is world space; damping smooths each world axis (seconds, 0 = at once).
class FollowTransposer : public Component {
 public:
  static void Describe(Fields<FollowTransposer>& f);

  Vec3 followOffset{0, 0, -10};
  Vec3 damping{1, 1, 1};
  FollowBinding binding = FollowBinding::LockToTargetWithWorldUp;
};

}  // namespace rescue
