/*
 * Binds the NavAgent type to its scene-file name; changing that string breaks scenes using it.
 */
#include "platform/navigation/NavigationKinds.h"

#include "platform/fields/ComponentRegistry.h"
#include "platform/navigation/NavAgent.h"

namespace rescue {

void RegisterNavigationKinds(ComponentRegistry& registry) {
  registry.Register<NavAgent>("NavAgent");
}

}  // namespace rescue
