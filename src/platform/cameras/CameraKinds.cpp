/*
 * Ties each camera component type to its kind name in the registry; the string is what scene files
 * refer to, so renaming one here breaks scenes that use the old name.
 */
#include "platform/cameras/CameraKinds.h"

#include "platform/cameras/CameraBrain.h"
#include "platform/cameras/CameraTour.h"
#include "platform/cameras/GroupFraming.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/fields/ComponentRegistry.h"

namespace rescue {

void RegisterCameraKinds(ComponentRegistry& registry) {
  registry.Register<VirtualCamera>("VirtualCamera");
  registry.Register<CameraNoise>("CameraNoise");
  registry.Register<AimComposer>("AimComposer");
  registry.Register<FollowTransposer>("FollowTransposer");
  registry.Register<GroupFraming>("GroupFraming");
  registry.Register<CameraBrain>("CameraBrain");
  registry.Register<CameraTour>("CameraTour");
}

}  // namespace rescue
