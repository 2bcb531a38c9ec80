#include "characters/AlliesController.h"
#include "characters/Enemy_Base.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "game_flow/PlayScreen.h"

// The band's blows on enemies, rage, and the super-power gauge that enemy deaths fill.

namespace rescue {

// The band's blows count ten times their authored amount; traps and guards hit unscaled (they call
// HealthScript::ApplyDamage themselves).
void GameManager::TakeDamage(Ref<Character> target, float damageAmount) {
  if (target) target->ReceiveDamage(damageAmount * 10);
}

// damageRate is the time between two hits, so rage lengthens it and its end shortens it again.
// Only the band as it stands now is changed.
void GameManager::Rage(bool r) {
  if (player) player->damageRate = r ? player->damageRate * 1.2f : player->damageRate / 1.2f;
  for (auto& ally : allies)
    if (ally) ally->damageRate = r ? ally->damageRate * 1.2f : ally->damageRate / 1.2f;
}

void GameManager::CheckSuperPowerActivate() {
  superPowerProgress += 1;
  PlayScreen::Get().SuperPowerGaugeChanged();
}

}  // namespace rescue
