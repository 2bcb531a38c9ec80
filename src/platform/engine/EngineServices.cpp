#include "platform/engine/EngineServices.h"

#include <memory>

#include "platform/save/SaveService.h"
#include "platform/scene/World.h"

namespace rescue {

void InstallEngineServices(World& world) {
  world.AddService(std::make_unique<SaveService>());
}

}  // namespace rescue
