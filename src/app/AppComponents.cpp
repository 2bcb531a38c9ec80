#include "app/AppComponents.h"

#include "app/sandbox/SandboxClickCounter.h"
#include "app/sandbox/SandboxMover.h"
#include "game_flow/GameComponents.h"
#include "platform/backends/sdl_gl/showcase/ShowcaseComponents.h"
#include "platform/fields/ComponentRegistry.h"

namespace rescue {

void RegisterAllComponents(ComponentRegistry& registry) {
  RegisterEngineComponents(registry);
  RegisterGameComponents(registry);
  registry.Register<SandboxClickCounter>("SandboxClickCounter");
  registry.Register<SandboxMover>("SandboxMover");
  RegisterShowcaseComponents(registry);
}

}  // namespace rescue
