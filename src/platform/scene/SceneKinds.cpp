/*
 * Registers the scene layer's own component kind, LooksOnly, under its name.
 */
#include "platform/scene/SceneKinds.h"

#include "platform/fields/ComponentRegistry.h"
#include "platform/scene/LooksOnly.h"

namespace rescue {

void RegisterSceneKinds(ComponentRegistry& registry) { registry.Register<LooksOnly>("LooksOnly"); }

}  // namespace rescue
