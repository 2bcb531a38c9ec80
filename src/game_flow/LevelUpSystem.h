#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"

namespace rescue {

class HealthScript;

// A simple experience counter of its own: every `levelUpAmount` points it raises the player level
// and the hero's maximum health. Nothing in the game feeds it; a scene may.
class LevelUpSystem : public Component {
 public:
  Ref<HealthScript> health;

  void OnCreate() override;
  void GainExperience(int amount);
  void levelUp();

  int currentXP() const { return currentXP_; }
  int currentLevel() const { return currentLevel_; }
  int nextLevelUp() const { return nextLevelUp_; }
  int healthUpAmount() const { return healthUpAmount_; }
  int levelUpAmount() const { return levelUpAmount_; }

  static void Describe(Fields<LevelUpSystem>& f);

 private:
  int currentXP_ = 0;
  int currentLevel_ = 0;
  int nextLevelUp_ = 100;
  int healthUpAmount_ = 1;
  int levelUpAmount_ = 100;
};

}  // namespace rescue
