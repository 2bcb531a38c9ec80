#include "platform/engine/EngineServices.h"

#include <memory>

#include "platform/physics/Physics.h"
#include "platform/scene/World.h"

namespace rescue {

void InstallEngineServices(World& world) {
  world.AddService(std::make_unique<Physics>(world));
}

}  // namespace rescue
