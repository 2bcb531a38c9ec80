/*
 * Adds MeshRenderer, RigAppearance and Camera to the registry it is given, each under a string
 * identical to its C++ class name.
 */
#include "platform/rendering/RenderingKinds.h"

#include "platform/fields/ComponentRegistry.h"
#include "platform/rendering/Camera.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/rendering/RigAppearance.h"

namespace rescue {

void RegisterRenderingKinds(ComponentRegistry& registry) {
  registry.Register<MeshRenderer>("MeshRenderer");
  registry.Register<RigAppearance>("RigAppearance");
  registry.Register<Camera>("Camera");
}

}  // namespace rescue
