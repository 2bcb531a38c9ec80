#include <algorithm>

#include "characters/AlliesController.h"
#include "characters/CharacterAnimation.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/widgets/Slider.h"

// The end of a dungeon fight: the band is complete again and the hero may leave; and closing up
// the follower formation after an ally fell on the road.

namespace rescue {

void GameManager::ExitDungeon() { StartRoutine(EndWaveCor()); }

Routine GameManager::EndWaveCor() {
  if (player && player->healthbarSlider) player->healthbarSlider->object().SetActive(false);
  co_await Wait(2.0);
  if (!player) co_return;
  FreezePosition(false, player->rb);
  player->canExit = true;
  player->ChangeCamera(player->vistarigCamera);
  if (player->anim) player->anim->PlayWalkAnim();
}

void GameManager::ResetFollowQueue() {
  if (!player) return;
  auto& slots = player->randomPositionForAllies;
  auto free = std::find_if(slots.begin(), slots.end(), [](const auto& s) { return s && s->IsFree; });
  if (free == slots.end()) return;
  const size_t j = static_cast<size_t>(free - slots.begin());
  // From one past the gap: the ally at the gap's own index keeps its slot.
  for (size_t i = j + 1; i < allies.size(); ++i) {
    if (!allies[i]) continue;
    allies[i]->ChooseRandomPosToFollow();
    allies[i]->Move();
  }
}

}  // namespace rescue
