#pragma once
#include <cstdint>

#include "platform/fields/EnumNames.h"

namespace rescue {

// The build's mode; its name ends the version label ("v1.4(Release)").
enum class VersionModes : int32_t { Beta = 0, Test = 1, Developement = 2, Release = 3 };
RESCUE_ENUM_NAMES(VersionModes, {VersionModes::Beta, "Beta"}, {VersionModes::Test, "Test"},
                  {VersionModes::Developement, "Developement"}, {VersionModes::Release, "Release"})

}  // namespace rescue
