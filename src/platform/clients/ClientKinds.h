#pragma once

namespace rescue {

class ComponentRegistry;

// The component kinds of this folder, by the names scene files use. A new kind adds its line in
// ClientKinds.cpp, nowhere else.
void RegisterClientKinds(ComponentRegistry& registry);

}  // namespace rescue
