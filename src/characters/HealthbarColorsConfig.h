#pragma once
#include "characters/ChooseCharacter.h"
#include "platform/core/Color.h"
#include "platform/fields/Fields.h"

namespace rescue {

// Pairs a character kind with a bar colour. The game manager keeps a list of these; the colour a bar
// actually shows is the one on the character's own health component.
struct HealthbarColorsConfig {
  ChooseCharacter characterType = ChooseCharacter::PALYER;
  Color healthbarColor;

  static void Describe(Fields<HealthbarColorsConfig>& f) {
    f.Field("characterType", &HealthbarColorsConfig::characterType)
        .Field("healthbarColor", &HealthbarColorsConfig::healthbarColor);
  }
};

}  // namespace rescue
