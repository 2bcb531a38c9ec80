#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"

namespace rescue {

class SceneObject;

// On a reward-point template: the plain marker a point shows until someone reaches it, and the
// celebration shown from then on. A fresh copy always starts plain.
class RewardPointSetting : public Component {
 public:
  Ref<SceneObject> quadOld;
  Ref<SceneObject> rewardParticle;

  void OnCreate() override;

  static void Describe(Fields<RewardPointSetting>& f);
};

}  // namespace rescue
