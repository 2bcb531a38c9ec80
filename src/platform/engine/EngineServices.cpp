#include "platform/engine/EngineServices.h"

#include "platform/scene/World.h"
#include "platform/widgets/EventSystem.h"

namespace rescue {

void InstallEngineServices(World& world) {
  world.AddService(std::make_unique<EventSystem>(world));
}

}  // namespace rescue
