#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"

namespace rescue {

void GameManager::MouseHolded() {
  // A playing first-scene tutorial is stopped here once tutorials exist.
  if (!player || !player->canRun) return;
  PlayerController& hero = *player;
  hero.ChangeSpeed(hero.normalSpeed, hero.runSpeed);
  hero.PlayRunParticles(true);
}

void GameManager::MouseReleased() {
  if (!player || !player->canRun) return;
  PlayerController& hero = *player;
  hero.ChangeSpeed(hero.runSpeed, hero.normalSpeed);
  hero.PlayRunParticles(false);
}

void GameManager::RiseAttackSpeedOnTap() { attackSpeedBoostTimer = 1; }

}  // namespace rescue
