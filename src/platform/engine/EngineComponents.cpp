#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/clients/AttributionSettings.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/fields/ComponentRegistry.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/TextLabel.h"
#include "platform/widgets/UiRect.h"

#include "platform/animation/Animator.h"
#include "platform/animation/PropMotion.h"
#include "platform/cameras/CameraBrain.h"
#include "platform/cameras/CameraTour.h"
#include "platform/cameras/GroupFraming.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/navigation/NavAgent.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/rendering/Camera.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/rendering/RigAppearance.h"
#include "platform/scene/LooksOnly.h"

namespace rescue {

// One line per engine component type; each kind adds its own here.
void RegisterEngineComponents(ComponentRegistry& registry) {
  registry.Register<Animator>("Animator");
  registry.Register<LegacyAnimation>("LegacyAnimation");
  registry.Register<PropMotion>("PropMotion");
  registry.Register<ParticleEffect>("ParticleEffect");
  registry.Register<MeshRenderer>("MeshRenderer");
  registry.Register<RigAppearance>("RigAppearance");
  registry.Register<Camera>("Camera");
  registry.Register<VirtualCamera>("VirtualCamera");
  registry.Register<CameraNoise>("CameraNoise");
  registry.Register<AimComposer>("AimComposer");
  registry.Register<FollowTransposer>("FollowTransposer");
  registry.Register<GroupFraming>("GroupFraming");
  registry.Register<CameraBrain>("CameraBrain");
  registry.Register<CameraTour>("CameraTour");
  registry.Register<AudioSource>("AudioSource");
  registry.Register<AudioListener>("AudioListener");
  registry.Register<AttributionSettings>("AttributionSettings");
  registry.Register<Canvas>("Canvas");
  registry.Register<UiRect>("UiRect");
  registry.Register<Image>("Image");
  registry.Register<Slider>("Slider");
  registry.Register<Button>("Button");
  registry.Register<TextLabel>("TextLabel");
  registry.Register<RigidBody>("RigidBody");
  registry.Register<BoxCollider>("BoxCollider");
  registry.Register<SphereCollider>("SphereCollider");
  registry.Register<CapsuleCollider>("CapsuleCollider");
  registry.Register<NavAgent>("NavAgent");
  registry.Register<LooksOnly>("LooksOnly");
}

}  // namespace rescue
