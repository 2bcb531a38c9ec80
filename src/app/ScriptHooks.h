#pragma once
#include "app/ScriptRunner.h"

namespace rescue {

class World;

// The hooks a script run uses in the game: clicks through the widget event system, the world's
// save store for set_save and save: probes.
ScriptHooks GameScriptHooks(World& world);

}  // namespace rescue
