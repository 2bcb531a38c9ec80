// The hero's side of the reward run: the band lines up on the reward track in band order and he
// takes the point after the last ally.
#include <cmath>
#include <string>

#include "characters/AlliesController.h"
#include "characters/CharacterAnimation.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "game_flow/WaveController.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Clock.h"
#include "platform/scene/SceneObject.h"

namespace rescue {

namespace {

// Where band position i stands. A track shorter than the band (a broken level) sends the extra
// members to its last point; a level with no track leaves them where they are.
Vec3 RewardPointPosition(const GameManager& gm, int index, const Transform& fallback) {
  const auto& points = gm.rewardPoints;
  const int count = static_cast<int>(points.size());
  // A point inside the track that is gone from the scene fails this test too, so its member is
  // logged and sent to the last point, where two members may then stand together.
  if (index >= 0 && index < count && points[index]) return points[index]->transform().position();
  Log::Error("GameManager: no reward point " + std::to_string(index) + " (the track has " + std::to_string(count) +
             ") for '" + fallback.object().name() + "'");
  if (count > 0 && points.back()) return points.back()->transform().position();
  return fallback.position();
}

template <class List>
SceneObject* At(const List& list, int index) {
  // The particle and marker lists are separate from the track and may be shorter; an index outside
  // them gives null, which callers take as nothing to switch.
  return index >= 0 && index < static_cast<int>(list.size()) ? list[index].get() : nullptr;
}

}  // namespace

// Works by repeated calls, since GoToRewardPoint moves him only one step each time. The setup
// routine clears canDoRewardPoint and raises canGoToRewardPoint, so later calls just walk.
void PlayerController::CheckRewards() {
  if (canDoRewardPoint) StartRoutine(PlayerInRewardPoint());
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  if (gm->allies.empty()) {
    if (navAgent) navAgent->speed = runSpeed;
  } else {
    CheckDistanceToRewardPoint();
  }
  if (canGoToRewardPoint) GoToRewardPoint();
}

Routine PlayerController::PlayerInRewardPoint() {
  GameManager* gm = GameManager::instance.get();
  if (navAgent) {
    // ExitDungeon leaves the agent disabled, so it is switched on again before its path is
    // cleared.
    navAgent->SetEnabled(true);
    navAgent->isStopped = true;
    // A destination left from the last fight would pull against the run.
    navAgent->ResetPath();
  }
  canRun = false;
  canExit = false;
  const int allies = gm ? static_cast<int>(gm->allies.size()) : 0;
  // An all-zero rewPos means that no point is chosen yet. Allies hold indices 0 to allies - 1, so
  // with 3 allies the hero takes index 3, the fourth point.
  if (Approximately(rewPos, Vec3{0, 0, 0}) && gm) rewPos = RewardPointPosition(*gm, allies, transform());
  // Kept beside the position because arrival needs the index for the effect, the marker and the
  // multiplier.
  rewIndexForPlayer = allies;
  transform().LookAt(rewPos);
  if (anim) anim->PlayChargeAnim();
  if (gm) gm->FreezePosition(true, rb);
  if (navAgent) {
    navAgent->isStopped = false;
    navAgent->speed = runSpeed;
  }
  if (anim) anim->PlayWalkAnim();
  if (gm) gm->FreezePosition(false, rb);
  canGoToRewardPoint = true;
  canDoRewardPoint = false;
  co_await NextFrame();
}

// Agents and animation are set on every call, but an ally's end point is assigned once: its own
// isLevelEnded flag guards the choice, so a later change in band order does not redirect it.
void PlayerController::CheckDistanceToRewardPoint() {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  for (int i = 0; i < static_cast<int>(gm->allies.size()); ++i) {
    AlliesController* ally = gm->allies[i].get();
    if (!ally) continue;
    if (ally->navAgent) ally->navAgent->SetEnabled(false);
    if (ally->anim) ally->anim->PlayRunAnim();
    ally->StopRunParticles();
    if (!ally->isLevelEnded) {
      ally->EndPosition = RewardPointPosition(*gm, i, ally->transform());
      ally->EndPositionIndex = i;
      ally->isLevelEnded = true;
    }
  }
}

void PlayerController::GoToRewardPoint() {
  GameManager* gm = GameManager::instance.get();
  // CheckLevelEnded raises this flag after the last wave; until then the hero does not move here.
  if (!gm || !gm->isLevelEnded) return;
  transform().SetPosition(MoveTowards(transform().position(), rewPos, runSpeed * 0.7f * clock().deltaTime()));
  transform().LookAt(rewPos);
  if (anim) anim->PlayWalkAnim();

  const Vec3 p = transform().position();
  // Height is ignored and each axis is tested alone: offsets of 0.2 and 0.2 count as arrived, 0.2
  // and 0.4 do not.
  if (!(std::fabs(p.x - rewPos.x) < 0.3f && std::fabs(p.z - rewPos.z) < 0.3f)) return;
  if (SceneObject* effect = At(gm->rewardPointParticles, rewIndexForPlayer)) effect->SetActive(true);
  if (SceneObject* marker = At(gm->rewardPointOldQuad, rewIndexForPlayer)) marker->SetActive(false);
  // CheckLevelEnded made this camera follow him; the link ends on arrival.
  if (gm->currentWave && gm->currentWave->thisWaveCamera) gm->currentWave->thisWaveCamera->follow.reset();
  if (sunShine) sunShine->SetActive(true);
  if (anim) anim->PlayCheerUpAnim();
  // Clearing the flag makes the arrival steps run once, as the next call returns at the top.
  gm->isLevelEnded = false;
  if (navAgent) navAgent->isStopped = true;
  isWaitingForEnd = true;
  gm->FreezePosition(true, rb);
  if (gm->currentWave) StartRoutine(gm->currentWave->PlayShulululu());
  // The label of point i reads "x" followed by i + 1.
  gm->reachedMultiplier = rewIndexForPlayer + 1;
  gm->StartEndLevelCor(1, false);
}

// Removes the slot only if it is the newest one; any other slot, or an empty list, is left
// untouched. The list owns the record, so popping destroys it.
void PlayerController::DestroyLastStandingPos(RandomPositions* randomPosition) {
  if (!randomPositionForAllies.empty() && randomPositionForAllies.back().get() == randomPosition)
    randomPositionForAllies.pop_back();
}

}  // namespace rescue
