#pragma once

namespace rescue {

class ComponentRegistry;

// Every game component type, by the name scene files use. Here in the app, where the game's folders
// meet, so no game folder has to include all the others.
void RegisterGameComponents(ComponentRegistry& registry);

}  // namespace rescue
