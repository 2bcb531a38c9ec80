#pragma once
#include <filesystem>

#include "app/AppOptions.h"
#include "platform/core/Result.h"
#include "platform/engine/EngineServices.h"

namespace rescue {

class World;

// The one place the game picks its devices: the sound device unless the run is headless or muted
// (no device: the null output, with one warning). The window's renderer and input are plugged in
// by the window loop (WindowApp.cpp), also here in src/app.
EngineBackends ChooseBackends(const AppOptions& options);

// Points the saves, the outside clients' records and the sound switches at the data folder.
Status UseDataDirectory(World& world, const std::filesystem::path& dataDir);

}  // namespace rescue
