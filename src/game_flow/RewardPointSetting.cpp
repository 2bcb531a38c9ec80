/*
 * Sets both objects' active state on creation, so the state they were authored in does not matter;
 * an unset one is skipped.
 */
#include "game_flow/RewardPointSetting.h"

#include "platform/scene/SceneObject.h"

namespace rescue {

void RewardPointSetting::OnCreate() {
  if (rewardParticle) rewardParticle->SetActive(false);
  if (quadOld) quadOld->SetActive(true);
}

void RewardPointSetting::Describe(Fields<RewardPointSetting>& f) {
  f.Field("quadOld", &RewardPointSetting::quadOld).Field("rewardParticle", &RewardPointSetting::rewardParticle);
}

}  // namespace rescue
