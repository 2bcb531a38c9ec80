#pragma once
#include <filesystem>

#include "app/AppOptions.h"
#include "platform/core/Result.h"

namespace rescue {

class World;

// The one place the game picks its devices. Every world starts on the null back ends (installed
// by main); the window loop (WindowApp.cpp, also here) plugs in its renderer and input.

// Points the saves, the outside clients' records and the sound switches at the data folder.
Status UseDataDirectory(World& world, const std::filesystem::path& dataDir);

// Puts the sound device in unless the run is headless or muted (no device: the null output, with
// one warning). Called once the window is open: without a display there is nothing to hear.
void OpenSoundDevice(World& world, const AppOptions& options);

// Without --verbose, keeps the window system from trying a display server that cannot be there
// (its failure lines say nothing to a player); the window's own message says what is missing.
void QuietDisplayProbe(const AppOptions& options);

}  // namespace rescue
