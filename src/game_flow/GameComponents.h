#pragma once

namespace rescue {

class ComponentRegistry;

// Every game component type, by the name scene files use.
void RegisterGameComponents(ComponentRegistry& registry);

}  // namespace rescue
