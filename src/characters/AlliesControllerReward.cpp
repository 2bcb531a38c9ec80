// An ally's end of the level: the walk out onto its reward point and the cheering pose there.
#include <algorithm>
#include <cmath>
#include <string>

#include "audio/SFXManager.h"
#include "characters/AlliesController.h"
#include "characters/CharacterAnimation.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Clock.h"
#include "platform/scene/SceneObject.h"

namespace rescue {

// Advances one step per call, scaled by the frame time, so the caller repeats it until the ally
// arrives.
void AlliesController::CheckEndPosiotion(Vec3 pos, int index) {
  MoveToQueue(false);
  // The position is written straight to the transform below, so the agent must not be steering the
  // same body.
  if (navAgent) navAgent->SetEnabled(false);
  canRun = false;
  canExit = false;
  if (capsulCollider) capsulCollider->SetEnabled(false);

  const float runSpeed = player ? player->runSpeed : 0;
  // With runSpeed 10 and a frame of 0.02 s the step is 10 * 0.7 * 0.02 = 0.14 units; without a
  // player it is zero.
  transform().SetPosition(MoveTowards(transform().position(), pos, runSpeed * 0.7f * clock().deltaTime()));
  transform().LookAt(pos);

  const Vec3 here = transform().position();
  // Arrival is judged against EndPosition, not pos, and ignores height. Being off by 0.4 in x and
  // 0.2 in z counts as arrived; 0.4 in z does not.
  if (!(std::fabs(here.x - EndPosition.x) < 0.5f && std::fabs(here.z - EndPosition.z) < 0.3f)) return;

  GameManager* gm = GameManager::instance.get();
  if (gm) {
    auto inRange = [index](const auto& list) { return index >= 0 && index < static_cast<int>(list.size()); };
    // Tiles without a setting leave both lists empty: nothing to switch. Lists that exist but stop
    // short of this point are a broken track.
    const bool listed = !gm->rewardPointParticles.empty() || !gm->rewardPointOldQuad.empty();
    // Index 5 on two lists of five is logged and switches nothing, yet the ally still cheers and
    // leaves the band.
    if (listed && (!inRange(gm->rewardPointParticles) || !inRange(gm->rewardPointOldQuad)))
      Log::Error("AlliesController '" + object().name() + "': reward point " + std::to_string(index) +
                 " does not exist");
    if (inRange(gm->rewardPointParticles) && gm->rewardPointParticles[index])
      gm->rewardPointParticles[index]->SetActive(true);
    if (inRange(gm->rewardPointOldQuad) && gm->rewardPointOldQuad[index])
      gm->rewardPointOldQuad[index]->SetActive(false);
  }
  freezeAllies = true;
  if (anim) anim->PlayCheerUpAnim();
  if (happySfx) happySfx->PlaySFXRandom();
  if (gm) {
    auto& band = gm->allies;
    auto it = std::find_if(band.begin(), band.end(), [this](const Ref<AlliesController>& a) { return a.get() == this; });
    // Erasing moves later members down one index, which matters to a caller that is walking
    // gm->allies.
    if (it != band.end()) band.erase(it);
  }
}

void AlliesController::ChangeAllyToReward() {
  if (capsulCollider) capsulCollider->SetEnabled(true);
  // CheckEndPosiotion leaves the agent disabled, so the stop applies just to an ally whose agent
  // is still on.
  if (navAgent && navAgent->enabled()) navAgent->isStopped = true;
  if (anim) anim->PlayCheerUpAnim();
  if (GameManager::instance && rb) GameManager::instance->FreezePosition(true, rb);
}

}  // namespace rescue
