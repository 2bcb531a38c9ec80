#include "characters/HealthScript.h"

#include "platform/scene/Checksum.h"

#include <string>

#include "characters/AlliesController.h"
#include "characters/Enemy_Base.h"
#include "characters/PlayerController.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "ui/FightFeedback.h"

namespace rescue {

void HealthScript::AddToChecksum(Checksum& sum) const {
  sum.Add(currentHealth);
  sum.Add(alive);
}

void HealthScript::Describe(Fields<HealthScript>& f) {
  f.Field("health", &HealthScript::health)
      .Field("currentHealth", &HealthScript::currentHealth)
      .Field("chooseCharacter", &HealthScript::chooseCharacter)
      .Field("enemy", &HealthScript::enemy)
      .Field("player", &HealthScript::player)
      .Field("ally", &HealthScript::ally)
      .Field("healthbarColor", &HealthScript::healthbarColor)
      .Field("alive", &HealthScript::alive)
      .Operation("SetCharacterHealthbar", &HealthScript::SetCharacterHealthbar);
}

void HealthScript::OnCreate() {
  if (!(health > 0))
    Log::Error("HealthScript on '" + object().name() + "': health must be above 0 (it is " + std::to_string(health) +
               "); its bar cannot show a fraction");
  currentHealth = health;
  auto missing = [this](const char* owner) {
    Log::Error("HealthScript on '" + object().name() + "' is set up for a " + owner +
               " but its object has no such component");
  };
  switch (chooseCharacter) {
    case ChooseCharacter::ALLIES:
      ally = object().Get<AlliesController>();
      if (!ally) missing("AlliesController");
      break;
    case ChooseCharacter::ENEMY:
      enemy = object().Get<Enemy_Base>();
      if (!enemy) missing("Enemy_Base");
      break;
    case ChooseCharacter::PALYER:
      player = object().Get<PlayerController>();
      if (!player) missing("PlayerController");
      break;
  }
  SetCharacterHealthbar();
  alive = true;
}

void HealthScript::ApplyDamage(float damage) {
  if (!alive) return;
  currentHealth -= damage;
  FightFeedback::Hit(*this, damage);
  SetCharacterHealthbar();
  if (currentHealth > 0) return;
  alive = false;
  switch (chooseCharacter) {
    case ChooseCharacter::PALYER:
      if (player) {
        player->isAlive = false;
        player->Die();
      }
      break;
    case ChooseCharacter::ENEMY:
      if (enemy) {
        enemy->isAlive = false;
        enemy->Die();
      }
      break;
    case ChooseCharacter::ALLIES:
      if (ally) {
        ally->isAlive = false;
        ally->Die();
      }
      break;
  }
}

void HealthScript::SetCharacterHealthbar() {
  const float fraction = currentHealth / health;
  switch (chooseCharacter) {
    case ChooseCharacter::ALLIES:
      if (ally) ally->SetHealthbar(fraction, healthbarColor);
      break;
    case ChooseCharacter::ENEMY:
      if (enemy) enemy->SetHealthbar(fraction, healthbarColor);
      break;
    case ChooseCharacter::PALYER:
      if (player) player->SetHealthbar(fraction, healthbarColor);
      break;
  }
}

}  // namespace rescue
