#pragma once
#include "characters/ChooseCharacter.h"
#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"

namespace rescue {

class Character;

// A character's health. Damage arrives only through ApplyDamage; the owner (the Character of the
// configured kind on the same object) gets the bar updates and, once, its death call.
class HealthScript : public Component {
 public:
  float health = 100;  // maximum; must be above 0
  float currentHealth = 0;
  ChooseCharacter chooseCharacter = ChooseCharacter::PALYER;

 private:
  Ref<Character> owner;

 public:
  Color healthbarColor = Color::Green();
  bool alive = true;

  void ApplyDamage(float damage);

  void OnCreate() override;
  void AddToChecksum(Checksum& sum) const override;

  static void Describe(Fields<HealthScript>& f);

 private:
  void SetCharacterHealthbar();
};

}  // namespace rescue
