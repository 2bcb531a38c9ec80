#include <string>

#include "characters/AlliesController.h"
#include "characters/CharacterAnimation.h"
#include "characters/Enemy_Boss.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "game_flow/WaveController.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

// The boss wave's staging: the band stands, the view goes to the boss while it roars, comes back
// to the hero, and only then does the dungeon fight begin.

namespace rescue {

Ref<Enemy_Boss> GameManager::BossOfTheLevel() const {
  const size_t n = waves.size();
  if (n < 2 || !waves[n - 2]) return {};
  const auto& guards = waves[n - 2]->thisWaveEnemies;
  if (guards.empty() || !guards.back()) return {};
  return Ref<Enemy_Boss>(dynamic_cast<Enemy_Boss*>(guards.back().get()));
}

Routine GameManager::BossIntro() {
  isBossplayed = true;
  if (player && player->anim) player->anim->PlayIdleAnim();
  for (auto& ally : allies)
    if (ally && ally->anim) ally->anim->PlayIdleAnim();
  if (player) player->ChangeCamera(bossCamera);
  Ref<Enemy_Boss> boss = BossOfTheLevel();
  // A level built without its boss still gets its fight, with the fault named.
  if (!boss)
    Log::Error("GameManager: the boss wave (second to last of " + std::to_string(waves.size()) +
               " waves) has no Enemy_Boss as its last guard; the intro plays without a boss");

  co_await Wait(1.5);
  if (boss && boss->animator) boss->animator->PlayIntroAnim();
  co_await Wait(0.5);
  if (boss) boss->PlayBossSfx();
  co_await Wait(2.0);
  if (player) player->ChangeCamera(player->vistarigCamera);
  co_await Wait(1.5);
  EngageInDungeon();
}

}  // namespace rescue
