#pragma once

namespace rescue {

class ComponentRegistry;

// The component kinds of this folder, by the names scene files use. A new kind adds its line in
// WidgetKinds.cpp, nowhere else.
void RegisterWidgetKinds(ComponentRegistry& registry);

}  // namespace rescue
