#pragma once
#include "app/AppOptions.h"
#include "app/ScriptRunner.h"
#include "platform/core/Result.h"

namespace rescue {

class World;

// Opens the save store and the outside clients' records in the data folder (--data-dir, else the
// environment's), and puts the sound device in unless the run is headless or muted.
Status ConnectPlatformServices(World& world, const AppOptions& options);

// set_save and save:KEY for scripts, through the world's save store.
void AddSaveHooks(ScriptHooks& hooks, World& world);

}  // namespace rescue
