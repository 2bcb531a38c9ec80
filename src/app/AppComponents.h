#pragma once

namespace rescue {

class ComponentRegistry;

// Every component type the executable knows: the engine's, the game's and the app's own samples.
void RegisterAllComponents(ComponentRegistry& registry);

}  // namespace rescue
