#include "characters/Enemy_Base.h"
#include "characters/HealthScript.h"
#include "game_flow/GameManager.h"
#include "ui/HUDPage.h"
#include "ui/UI_Manager.h"

// The band's blows on enemies, and the super-power gauge that enemy deaths fill.

namespace rescue {

void GameManager::TakeDamage(Ref<Enemy_Base> enemy, float damageAmount) {
  if (!enemy || !enemy->health) return;
  enemy->health->ApplyDamage(damageAmount * 10);
}

void GameManager::CheckSuperPowerActivate() {
  superPowerProgress += 1;
  if (auto* ui = QV::UI::UI_Manager::instance.get())
    if (HUDPage* hud = ui->GetPageOfType<HUDPage>()) hud->SetSuperPowerBtn();
}

}  // namespace rescue
