/*
 * Answers questions about the level in play by looking up GameManager::instance afresh on each
 * call, and keeps no state of its own. A missing manager is an expected case: readers get null, an
 * empty optional, zero or false, and writes are dropped.
 */
#include "game_flow/PlayFacts.h"

#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"

namespace rescue::play {

PlayerController* Hero() {
  GameManager* gm = GameManager::instance.get();
  return gm ? gm->player.get() : nullptr;
}

bool HeroAlive() {
  PlayerController* hero = Hero();
  return hero && hero->isAlive;
}

// This is the manager's own list and not a copy, so adding or removing through it changes the band
// and can invalidate a loop running over it.
std::vector<Ref<AlliesController>>* Band() {
  GameManager* gm = GameManager::instance.get();
  return gm ? &gm->allies : nullptr;
}

std::optional<int> BandSize() {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return std::nullopt;
  return static_cast<int>(gm->allies.size());
}

WaveController* CurrentWave() {
  GameManager* gm = GameManager::instance.get();
  return gm ? gm->currentWave.get() : nullptr;
}

WaveController* LastWave() {
  GameManager* gm = GameManager::instance.get();
  // Calling back() on an empty vector is undefined, hence the test first.
  return gm && !gm->waves.empty() ? gm->waves.back().get() : nullptr;
}

std::optional<int> PotionsPicked() {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return std::nullopt;
  return gm->thisLevelPotionAchivedCount;
}

void CountPotionPicked() {
  if (GameManager* gm = GameManager::instance.get()) gm->thisLevelPotionAchivedCount += 1;
}

int SuperPowerProgress() {
  GameManager* gm = GameManager::instance.get();
  return gm ? gm->superPowerProgress : 0;
}

// Resets the count only; unlike CheckSuperPowerActivate it does not tell PlayScreen.
void EmptySuperPowerGauge() {
  if (GameManager* gm = GameManager::instance.get()) gm->superPowerProgress = 0;
}

void DebugLog(std::string_view header, std::string_view details, bool isError) {
  if (GameManager* gm = GameManager::instance.get()) gm->DebugLog(header, details, isError);
}

}  // namespace rescue::play
