#include "platform/scenes/ComponentRegistry.h"

namespace rescue {

// One line per engine component type; each kind adds its own here.
void RegisterEngineComponents(ComponentRegistry& /*registry*/) {
}

}  // namespace rescue
