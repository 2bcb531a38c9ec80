#pragma once
#include "platform/backends/null/NullBackends.h"
#include "platform/engine/EngineServices.h"
#include "platform/fields/ComponentRegistry.h"
#include "platform/scene/World.h"

namespace rescue::test {

// The engine's own component kinds, made once per process.
inline const ComponentRegistry& EngineRegistry() {
  static const ComponentRegistry registry = [] {
    ComponentRegistry r;
    RegisterEngineComponents(r);
    return r;
  }();
  return registry;
}

// The one way tests, benchmarks and fuzzers make a world: every engine service on the null back
// ends, with the engine's kinds unless a registry is given (which must outlive the world).
class TestWorld : public World {
 public:
  explicit TestWorld(WorldConfig config = {}, const ComponentRegistry& registry = EngineRegistry())
      : World(registry, std::move(config)) {
    InstallEngineServices(*this, NullBackends());
  }
};

}  // namespace rescue::test
