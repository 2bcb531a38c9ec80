#include "platform/engine/EngineServices.h"

#include "platform/scene/World.h"

namespace rescue {

void InstallEngineServices(World& /*world*/) {
}

}  // namespace rescue
