#include "platform/fields/ComponentRegistry.h"

#include "platform/animation/AnimationKinds.h"
#include "platform/audio/AudioKinds.h"
#include "platform/cameras/CameraKinds.h"
#include "platform/clients/ClientKinds.h"
#include "platform/navigation/NavigationKinds.h"
#include "platform/particles/ParticleKinds.h"
#include "platform/physics/PhysicsKinds.h"
#include "platform/rendering/RenderingKinds.h"
#include "platform/scene/SceneKinds.h"
#include "platform/widgets/WidgetKinds.h"

namespace rescue {

// Each folder of the engine registers its own kinds; this is the one list of folders. The calls are
// explicit because the engine is a static library: a kind that registered itself from an object
// file nothing else references would be dropped by the linker without a word.
void RegisterEngineComponents(ComponentRegistry& registry) {
  RegisterAnimationKinds(registry);
  RegisterParticleKinds(registry);
  RegisterRenderingKinds(registry);
  RegisterCameraKinds(registry);
  RegisterAudioKinds(registry);
  RegisterClientKinds(registry);
  RegisterWidgetKinds(registry);
  RegisterPhysicsKinds(registry);
  RegisterNavigationKinds(registry);
  RegisterSceneKinds(registry);
}

}  // namespace rescue
