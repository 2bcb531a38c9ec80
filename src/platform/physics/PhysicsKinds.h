#pragma once

namespace rescue {

class ComponentRegistry;

// The component kinds of this folder, by the names scene files use. A new kind adds its line in
// PhysicsKinds.cpp, nowhere else.
void RegisterPhysicsKinds(ComponentRegistry& registry);

}  // namespace rescue
