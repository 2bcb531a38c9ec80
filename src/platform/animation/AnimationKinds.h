#pragma once

namespace rescue {

class ComponentRegistry;

// The component kinds of this folder, by the names scene files use. A new kind adds its line in
// AnimationKinds.cpp, nowhere else.
void RegisterAnimationKinds(ComponentRegistry& registry);

}  // namespace rescue
