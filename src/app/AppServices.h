#pragma once
#include <filesystem>

#include "app/AppOptions.h"

namespace rescue {

class World;

// Points the outside clients' records at the data folder, and puts the sound device in unless the
// run is headless or muted (no device: the null output, with one warning).
void ConnectSoundAndClients(World& world, const AppOptions& options, const std::filesystem::path& dataDir);

}  // namespace rescue
