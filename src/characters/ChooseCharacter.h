#pragma once
#include <cstdint>

#include "platform/fields/EnumNames.h"

namespace rescue {

// Which kind of character a health component serves.
enum class ChooseCharacter : int32_t {
  PALYER = 0,  // spelt as scene files write it ("chooseCharacter": "PALYER")
  ENEMY = 1,
  ALLIES = 2,
};
RESCUE_ENUM_NAMES(ChooseCharacter, {ChooseCharacter::PALYER, "PALYER"}, {ChooseCharacter::ENEMY, "ENEMY"},
                  {ChooseCharacter::ALLIES, "ALLIES"})

}  // namespace rescue
