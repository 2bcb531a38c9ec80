#pragma once

namespace rescue {

class ComponentRegistry;

// The component kinds of this folder, by the names scene files use. A new kind adds its line in
// CameraKinds.cpp, nowhere else.
void RegisterCameraKinds(ComponentRegistry& registry);

}  // namespace rescue
