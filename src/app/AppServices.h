#pragma once
#include <filesystem>
#include <future>
#include <memory>

#include "app/AppOptions.h"
#include "platform/core/Result.h"

namespace rescue {

class AudioOutput;
class World;

// The one place the game picks its devices. Every world starts on the null back ends (installed
// by main); the window loop (WindowApp.cpp, also here) plugs in its renderer and input.

// Points the saves, the outside clients' records and the sound switches at the data folder.
Status UseDataDirectory(World& world, const std::filesystem::path& dataDir);

// Opens the sound device on a worker unless the run is headless or muted (no device: the null
// output, with one warning); the window opens meanwhile. PrepareEnvironment comes first.
std::future<std::unique_ptr<AudioOutput>> StartOpeningSoundDevice(const AppOptions& options);
// Puts the opened device in, waiting for it if need be; called once the window is open, before
// the first frame, so no sound of the game goes to the null output. Does nothing for no device.
void PutSoundDeviceIn(World& world, std::future<std::unique_ptr<AudioOutput>>& device);

// Without --verbose, keeps the window system from trying a display server that cannot be there
// (its failure lines say nothing to a player); the window's own message says what is missing.
void QuietDisplayProbe(const AppOptions& options);

// The game takes no typed text, so the X input method need not read the locale's compose table
// (tens of thousands of lines, a good part of the window system's start). A table the player
// named in XCOMPOSEFILE is left alone. Call before any other thread starts: it sets the
// environment.
void SkipComposeTable(const AppOptions& options);

// All of the above, and the sound library's quiet log: what the window system and the sound
// device read from the environment. Called first, before any other thread starts: setting the
// environment beside a reader is a race, and the start runs workers beside the window.
void PrepareEnvironment(const AppOptions& options);

}  // namespace rescue
