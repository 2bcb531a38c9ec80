#include <algorithm>
#include <vector>

#include "characters/AlliesController.h"
#include "characters/CharacterAnimation.h"
#include "characters/HealthScript.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "game_flow/PlayScreen.h"
#include "platform/physics/RigidBody.h"
#include "game_flow/WaveController.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavAgent.h"
#include "platform/scene/SceneObject.h"
#include "platform/widgets/Slider.h"

// The dungeon fight from its start to the band walking on: engaging the guards, the end of the
// fight, the hero's release onto the exit points and the band re-taking its slots; closing up the
// follower formation after an ally fell on the road; and trap damage.

namespace rescue {

void GameManager::EngageInDungeon() {
  if (!player || !currentWave) {
    Log::Error("GameManager: a dungeon fight needs the hero and a started wave");
    return;
  }
  PlayerController& hero = *player;
  WaveController& wave = *currentWave;
  for (auto& enemy : wave.thisWaveEnemies)
    if (enemy) enemyList.push_back(enemy);
  // The band that arrived: in a dungeon without guards the hero's engage frees the first prisoner
  // at once, and that one is on its way to him, not standing to fight.
  const std::vector<Ref<AlliesController>> band = allies;
  hero.Engage();
  // These come after the first step of the hero's charge and override it: during the charge his
  // agent is on and only his rotation is locked.
  if (hero.navAgent) hero.navAgent->SetEnabled(true);
  FreezePosition(false, hero.rb);
  if (hero.healthbarSlider) hero.healthbarSlider->object().SetActive(true);
  hero.StopRunParticles();
  if (hero.navAgent) hero.navAgent->autoBraking = true;
  for (auto& ally : band) {
    if (!ally) continue;
    ally->Engage();
    ally->StopRunParticles();
    if (ally->healthbarSlider) ally->healthbarSlider->object().SetActive(true);
  }
  wave.ActiveDungeon();
}

void GameManager::StartEndWaveCor() {
  if (!currentWave || !player) return;
  WaveController& wave = *currentWave;
  if (wave.isFinished) return;
  PlayScreen::Get().ShowSuperPowerArea(false);
  if (wave.thisWavePrisoners.empty()) {
    StartRoutine(EndWaveCor());
  } else {
    wave.ReleasePrisoners();
    player->ChangeCamera(wave.thisWaveCamera);
  }
  if (player->anim) player->anim->PlayCheerUpAnim();
  FreezePosition(true, player->rb);
  wave.isFinished = true;
}

void GameManager::ExitDungeon() { StartRoutine(EndWaveCor()); }

Routine GameManager::EndWaveCor() {
  if (player && player->healthbarSlider) player->healthbarSlider->object().SetActive(false);
  const int wave = currentWaveIndex;
  co_await Wait(2.0);
  // Every waiting prisoner of a small band calls this, possibly a frame apart: a late one must not
  // send the hero out of the next wave's dungeon before he has walked its corridor.
  if (!player || currentWaveIndex != wave) co_return;
  FreezePosition(false, player->rb);
  // The freed band stands all round him: he walks out through it instead of being held in place.
  if (player->rb) player->rb->isKinematic = true;
  player->canExit = true;
  player->ChangeCamera(player->vistarigCamera);
  if (player->anim) player->anim->PlayWalkAnim();
}

Routine GameManager::EndWaveCorForAllies() {
  for (auto& ally : allies) {
    if (!ally) continue;
    DebugLog(ally->object().name(), "Can Exit Dungeon", false);
    if (ally->anim) ally->anim->PlayWalkAnim();
    ally->canRun = true;
    if (ally->healthbarSlider) ally->healthbarSlider->object().SetActive(false);
  }
  if (player) player->GetRandomPositions();
  co_await NextFrame();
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

// A trap's bite is the same for everyone and is not scaled like the band's blows.
void GameManager::OnCollisionWithObstacles(Ref<PlayerController> hero) {
  if (hero && hero->healthScript) hero->healthScript->ApplyDamage(15);
}

void GameManager::OnCollisionWithObstacles(Ref<AlliesController> ally) {
  if (ally && ally->healthScript) ally->healthScript->ApplyDamage(15);
}

}  // namespace rescue
