#pragma once

namespace rescue {

class ComponentRegistry;

// The component kinds of this folder, by the names scene files use. A new kind adds its line in
// NavigationKinds.cpp, nowhere else.
void RegisterNavigationKinds(ComponentRegistry& registry);

}  // namespace rescue
