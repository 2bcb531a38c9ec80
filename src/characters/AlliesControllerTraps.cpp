#include <algorithm>

#include "characters/AlliesController.h"
#include "characters/CharacterAnimation.h"
#include "characters/RandomPositions.h"
#include "game_flow/PlayFacts.h"
#include "platform/navigation/NavAgent.h"
#include "platform/scene/SceneObject.h"

namespace rescue {

void AlliesController::LeaveBandOnTrap() {
  std::vector<Ref<AlliesController>>* inBand = play::Band();
  if (!inBand) return;
  auto& band = *inBand;
  auto it = std::find_if(band.begin(), band.end(), [this](const Ref<AlliesController>& a) { return a.get() == this; });
  if (it == band.end()) return;  // already out: died of the hit, or never joined
  const size_t index = static_cast<size_t>(it - band.begin());
  band.erase(it);

  if (isAlive) {
    // Off the hero and onto its own feet, standing still where the trap caught it.
    MoveToQueue(false);
    if (navAgent) navAgent->isStopped = true;
    canRun = false;
    StopRunParticles();
    if (anim) anim->PlayIdleAnim();
    StartRoutine(ChangeEmotes(EmoteType::Help, 2));  // left behind, it calls after the band
  }
  if (standingPosition) standingPosition->IsFree = true;
  standingPosition = Ref<RandomPositions>();

  // Everyone who followed it moves up one slot, in band order, so the formation has no hole.
  for (size_t i = index; i < band.size(); ++i) {
    if (!band[i] || !band[i]->isAlive) continue;
    band[i]->ChooseRandomPosToFollow();
    band[i]->Move();
  }
}

}  // namespace rescue
