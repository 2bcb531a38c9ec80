#pragma once
#include <cstdint>

#include "platform/fields/EnumNames.h"

namespace rescue {

// Kinds of speech bubble; the names double as the bubble's caption.
enum class EmoteType : int32_t {
  Charge = 0,
  Attack = 1,
  Help = 2,
  Happy = 3,
};
RESCUE_ENUM_NAMES(EmoteType, {EmoteType::Charge, "Charge"}, {EmoteType::Attack, "Attack"},
                  {EmoteType::Help, "Help"}, {EmoteType::Happy, "Happy"})

}  // namespace rescue
