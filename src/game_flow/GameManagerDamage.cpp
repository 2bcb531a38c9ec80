#include "characters/Enemy_Base.h"
#include "characters/HealthScript.h"
#include "game_flow/GameManager.h"

// The band's blows on enemies, and the super-power gauge that enemy deaths fill.

namespace rescue {

void GameManager::TakeDamage(Ref<Enemy_Base> enemy, float damageAmount) {
  if (!enemy || !enemy->health) return;
  enemy->health->ApplyDamage(damageAmount * 10);
}

void GameManager::CheckSuperPowerActivate() {
  superPowerProgress += 1;
  // The HUD's gauge and button refresh from here once the HUD page exists.
}

}  // namespace rescue
