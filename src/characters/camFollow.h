#pragma once
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"

namespace rescue {

class SceneObject;

// Moves its object after a target with smoothing: close behind while the hero walks, wider while
// he stands (dungeons, the reward track). Offsets are in world axes; rotation is left alone.
// The lower-case name is the component type scene files name.
class camFollow : public Component {
 public:
  Ref<SceneObject> target;
  float smooth = 0.3f;  // seconds
  Vec3 offset{-7, 22.19f, -14.09f};
  Vec3 inDungeonOffset{-17.9f, 30, -20.4f};

  void OnFirstFrame() override;
  void OnPhysicsStep() override;

  static void Describe(Fields<camFollow>& f);

 private:
  Vec3 currentOffset{};
  Vec3 vel{};
};

}  // namespace rescue
