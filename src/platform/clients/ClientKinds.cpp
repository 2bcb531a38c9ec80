/*
 * Registers the attribution settings component, so that a registry can find it by name.
 */
#include "platform/clients/ClientKinds.h"

#include "platform/clients/AttributionSettings.h"
#include "platform/fields/ComponentRegistry.h"

namespace rescue {

void RegisterClientKinds(ComponentRegistry& registry) {
  registry.Register<AttributionSettings>("AttributionSettings");
}

}  // namespace rescue
