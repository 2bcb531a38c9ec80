#pragma once
#include <vector>

#include "platform/cameras/CameraState.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/fields/Fields.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace rescue {

class SceneObject;

// A virtual camera stage that frames a group. While it has a group, the camera's view keeps every
// target (its span above the feet) inside the safe area of the screen (viewport shares, 0..1 from the
// bottom left), seen along the group's rotation and no nearer than minDistance. The view eases
// toward that goal, so a fight that spreads or shrinks never jumps, and eases back to the camera's
// own view once the group is cleared. It shapes the view only: the camera object's transform stays
// where the other stages put it.
class GroupFraming : public Component {
 public:
  static void Describe(Fields<GroupFraming>& f);

  // What of a target must be seen: from `base` to `height` metres above its feet.
  struct Target {
    Ref<SceneObject> object;
    float height = 2;
    float base = 0;
  };

  Vec2 safeMin{0.08f, 0.3f};
  Vec2 safeMax{0.92f, 0.82f};
  float minDistance = 12;   // metres along the view, to the nearest target point
  float smoothTime = 0.6f;  // seconds

  void SetGroup(std::vector<Target> targets, Quat rotation);
  void ClearGroup();
  bool hasGroup() const { return hasGroup_; }
  // Framing a group, or still easing back from one.
  bool framing() const { return active_; }

  // The camera position that frames `points` seen along `rotation`; false without points.
  static bool Solve(const std::vector<Vec3>& points, Quat rotation, float fieldOfView, float aspect, Vec2 safeMin,
                    Vec2 safeMax, float minDistance, Vec3& position);

  // The camera calls this with the view its other stages made; `continuous` is false when the camera
  // did not run last frame.
  void Shape(float dt, float aspect, bool continuous, CameraState& view);

  bool looksOnly() const override { return true; }

 private:
  std::vector<Target> targets_;
  std::vector<Vec3> points_;
  Quat rotation_;
  Vec3 goal_;
  bool hasGoal_ = false;
  bool hasGroup_ = false;
  bool active_ = false;
  CameraState pose_;
  Vec3 velocity_;
};

}  // namespace rescue
