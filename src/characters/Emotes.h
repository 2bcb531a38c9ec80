#pragma once
#include <string>

#include "characters/EmoteType.h"
#include "platform/fields/Fields.h"

namespace rescue {

// One row of a character's emote table: the sprite shown for a kind of bubble.
struct Emotes {
  EmoteType spriteType = EmoteType::Charge;
  std::string spriteSource;  // sprite name, as an Image takes it

  static void Describe(Fields<Emotes>& f) {
    f.Field("spriteType", &Emotes::spriteType).Field("spriteSource", &Emotes::spriteSource);
  }
};

}  // namespace rescue
