#pragma once

namespace rescue {

class ComponentRegistry;

// The component kinds of this folder, by the names scene files use. A new kind adds its line in
// ParticleKinds.cpp, nowhere else.
void RegisterParticleKinds(ComponentRegistry& registry);

}  // namespace rescue
