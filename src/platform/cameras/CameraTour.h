#pragma once
#include <vector>

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/fields/Fields.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace rescue {

class Camera;
class SceneObject;
class TextLabel;

// World-space box around what an object and its shown children draw.
struct DrawnBounds {
  Vec3 min, max;
  bool empty = true;
  Vec3 center() const { return (min + max) * 0.5f; }
};
DrawnBounds BoundsOfDrawn(const SceneObject& root);

// Shows a set of objects one after another with the main camera, for catalogue scenes: each stop
// frames one object whole from its front and above, holds it for a while, names it on a label and
// glides on to the next, back to the first after the last. The objects are this object's children
// in order, laid out first along x in a row with a gap between them so no neighbour stands in a
// view. The camera is placed directly, so the scene should have no virtual camera of its own.
class CameraTour : public Component {
 public:
  float secondsPerStop = 2.5f;
  float glideSeconds = 0.6f;
  float gap = 4;                            // metres between neighbours in the row
  Vec3 viewDirection{-0.5f, 0.55f, -0.67f};  // from an object toward the camera
  float margin = 1.1f;                      // room around an object in its view
  Ref<TextLabel> nameLabel;                 // "name  (n / count)", optional

  int stop() const { return stop_; }
  int stopCount() const { return static_cast<int>(stops_.size()); }

  void OnFirstFrame() override;
  void OnFrame() override;

  // Where a camera with that lens stands to see the whole box from that direction.
  static void Framing(const Camera& camera, const DrawnBounds& bounds, Vec3 viewDirection, float margin,
                      Vec3& position, Quat& rotation);

  static void Describe(Fields<CameraTour>& f);

 private:
  void LayOut();
  void GoTo(int stop);

  std::vector<Ref<SceneObject>> stops_;
  int stop_ = 0;
  float elapsed_ = 0;
  Vec3 fromPosition_, toPosition_;
  Quat fromRotation_, toRotation_;
};

}  // namespace rescue
