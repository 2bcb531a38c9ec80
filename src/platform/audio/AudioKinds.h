#pragma once

namespace rescue {

class ComponentRegistry;

// The component kinds of this folder, by the names scene files use. A new kind adds its line in
// AudioKinds.cpp, nowhere else.
void RegisterAudioKinds(ComponentRegistry& registry);

}  // namespace rescue
