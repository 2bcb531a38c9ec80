/*
 * Keeps a running total of experience and raises the player's level when the total reaches the
 * next threshold. OnCreate loads the saved total and level and finds the hero's health;
 * GainExperience then adds points and calls levelUp when they suffice. Both write the new value to
 * the save store at once, if there is one.
 */
#include "game_flow/LevelUpSystem.h"

#include "characters/HealthScript.h"
#include "characters/PlayerController.h"
#include "game_flow/PlayFacts.h"
#include "platform/core/Log.h"
#include "progression/SaveOrLoadManager.h"

namespace rescue {

void LevelUpSystem::OnCreate() {
  SaveOrLoadManager* save = SaveOrLoadManager::instance.get();
  // Without a store the counters keep their defaults and the hero's health is not looked up.
  if (!save) {
    Log::Error("LevelUpSystem: no save store in this scene");
    return;
  }
  currentXP_ = save->PlayerXp();
  currentLevel_ = save->PlayerLevel();
  nextLevelUp_ = 100;
  healthUpAmount_ = 1;
  levelUpAmount_ = 100;
  if (PlayerController* hero = play::Hero()) health = hero->healthScript;
  else Log::Error("LevelUpSystem: no game manager with a hero; level-ups will not raise his health");
}

void LevelUpSystem::GainExperience(int amount) {
  currentXP_ += amount;
  if (SaveOrLoadManager* save = SaveOrLoadManager::instance.get()) save->SetPlayerXp(currentXP_);
  if (currentXP_ >= nextLevelUp_) levelUp();
}

// Tests no experience itself, so running it as an operation raises the level regardless. The total
// is not spent; the threshold moves instead, from 100 to 200 the first time.
void LevelUpSystem::levelUp() {
  currentLevel_ += 1;
  if (SaveOrLoadManager* save = SaveOrLoadManager::instance.get()) save->SetPlayerLevel(currentLevel_);
  nextLevelUp_ += levelUpAmount_;
  if (health) health->health += static_cast<float>(healthUpAmount_);
}

void LevelUpSystem::Describe(Fields<LevelUpSystem>& f) {
  f.Field("health", &LevelUpSystem::health)
      .ReadOnly("currentXP", &LevelUpSystem::currentXP)
      .ReadOnly("currentLevel", &LevelUpSystem::currentLevel)
      .ReadOnly("nextLevelUp", &LevelUpSystem::nextLevelUp)
      .ReadOnly("healthUpAmount", &LevelUpSystem::healthUpAmount)
      .ReadOnly("levelUpAmount", &LevelUpSystem::levelUpAmount);
  f.Operation("levelUp", &LevelUpSystem::levelUp);
}

}  // namespace rescue
