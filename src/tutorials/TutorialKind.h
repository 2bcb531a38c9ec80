/*
 * Gives the first level's lessons fixed integer values and text names that match their spelling in
 * code.
 */
#pragma once
#include <cstdint>

#include "platform/fields/EnumNames.h"

namespace rescue {

enum class TutorialKind : int32_t { RUN = 0, ATTAKPLUS = 1, SUPERPOWER = 2 };
RESCUE_ENUM_NAMES(TutorialKind, {TutorialKind::RUN, "RUN"}, {TutorialKind::ATTAKPLUS, "ATTAKPLUS"},
                  {TutorialKind::SUPERPOWER, "SUPERPOWER"})

}  // namespace rescue
