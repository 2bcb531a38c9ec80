/*
 * Keeps a character's health and turns damage into bar updates and one death. OnCreate fills the
 * health and finds the owner; after that ApplyDamage lowers it, refreshes the owner's bar and, at
 * zero or below, marks both as dead and calls the owner's Die.
 */
#include "characters/HealthScript.h"

#include "platform/scene/Checksum.h"

#include <string>

#include "characters/Character.h"
#include "game_flow/PlayScreen.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace rescue {

void HealthScript::AddToChecksum(Checksum& sum) const {
  sum.Add(currentHealth);
  sum.Add(alive);
}

void HealthScript::Describe(Fields<HealthScript>& f) {
  f.Field("health", &HealthScript::health)
      .Field("currentHealth", &HealthScript::currentHealth)
      .Field("chooseCharacter", &HealthScript::chooseCharacter)
      .Field("owner", &HealthScript::owner)
      .Field("healthbarColor", &HealthScript::healthbarColor)
      .Field("alive", &HealthScript::alive)
      .Operation("SetCharacterHealthbar", &HealthScript::SetCharacterHealthbar);
}

void HealthScript::OnCreate() {
  // The negated test also catches NaN, which a plain comparison with zero would let through.
  if (!(health > 0))
    Log::Error("HealthScript on '" + object().name() + "': health must be above 0 (it is " + std::to_string(health) +
               "); its bar cannot show a fraction");
  currentHealth = health;
  // The owner is the character of the configured kind on this object, and it must be there.
  Character* found = object().Get<Character>();
  if (found && found->team() == chooseCharacter) owner = found;
  else
    Log::Error("HealthScript on '" + object().name() + "' is set up for " + std::string(EnumName(chooseCharacter)) +
               " but its object has no such character");
  // Comes after owner and currentHealth are set, since it skips a null owner and divides the
  // current value.
  SetCharacterHealthbar();
  alive = true;
}

void HealthScript::ApplyDamage(float damage) {
  if (!alive) return;
  currentHealth -= damage;
  PlayScreen::Get().Struck(*this, damage);
  SetCharacterHealthbar();
  if (currentHealth > 0) return;
  // Cleared before Die runs, so a hit landing during the death call returns at the top and cannot
  // cause a second death.
  alive = false;
  if (owner) {
    owner->isAlive = false;
    owner->Die();
  }
}

void HealthScript::SetCharacterHealthbar() {
  if (owner) owner->SetHealthbar(currentHealth / health, healthbarColor);
}

}  // namespace rescue
