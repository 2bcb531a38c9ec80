#include "app/AppComponents.h"

#include "app/sandbox/SandboxMover.h"
#include "game_flow/GameComponents.h"
#include "platform/scenes/ComponentRegistry.h"

namespace rescue {

void RegisterAllComponents(ComponentRegistry& registry) {
  RegisterEngineComponents(registry);
  RegisterGameComponents(registry);
  registry.Register<SandboxMover>("SandboxMover");
}

}  // namespace rescue
