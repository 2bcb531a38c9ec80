#pragma once

namespace rescue {

class World;

// Adds every engine service to a new world, each with its null back end; the app swaps in the real
// back ends afterwards. One line per kind.
void InstallEngineServices(World& world);

}  // namespace rescue
