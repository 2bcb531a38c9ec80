#pragma once
#include <memory>

#include "platform/audio/AudioOutput.h"

namespace rescue {

class World;

// The devices a world's services run on. Whoever makes the world picks them: the app (src/app) the
// real ones or the null ones, tests the null ones. None may be empty.
struct EngineBackends {
  std::unique_ptr<AudioOutput> audio;
};

// Adds every engine service to a new world, on the given back ends. One line per kind. The window's
// renderer and input are plugged in later by the loop that owns the window.
void InstallEngineServices(World& world, EngineBackends backends);

}  // namespace rescue
