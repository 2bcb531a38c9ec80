#include "characters/AlliesController.h"
#include "characters/CharacterAnimation.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"

namespace rescue {

void GameManager::MouseHolded() {
  // A playing first-scene tutorial is stopped here once tutorials exist.
  if (!player || !player->canRun) return;
  PlayerController& hero = *player;
  hero.ChangeSpeed(hero.normalSpeed, hero.runSpeed);
  if (hero.anim) hero.anim->PlayRunAnim();
  hero.PlayRunParticles(true);
  for (auto& ally : allies) {
    if (!ally) continue;
    if (ally->anim) ally->anim->PlayRunAnim();
    ally->PlayRunParticles(true);
  }
}

void GameManager::MouseReleased() {
  if (!player || !player->canRun) return;
  PlayerController& hero = *player;
  hero.ChangeSpeed(hero.runSpeed, hero.normalSpeed);
  if (hero.anim) hero.anim->PlayWalkAnim();
  hero.PlayRunParticles(false);
  for (auto& ally : allies) {
    if (!ally) continue;
    if (ally->anim) ally->anim->PlayWalkAnim();
    ally->PlayRunParticles(false);
  }
}

void GameManager::RiseAttackSpeedOnTap() { attackSpeedBoostTimer = 1; }

}  // namespace rescue
