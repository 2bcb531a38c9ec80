/*
 * Creates the engine's services one after another and gives the world ownership of each. Those
 * that need the world receive it in their constructor, and the audio output travels from the
 * caller through backends into the audio service.
 */
#include "platform/engine/EngineServices.h"

#include <memory>
#include <utility>

#include "platform/animation/AnimationService.h"
#include "platform/cameras/CameraService.h"
#include "platform/navigation/Navigation.h"
#include "platform/particles/ParticleService.h"
#include "platform/rendering/RenderService.h"
#include "platform/audio/AudioService.h"
#include "platform/clients/ClientsService.h"
#include "platform/save/SaveService.h"
#include "platform/loading/SceneManager.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"
#include "platform/widgets/EventSystem.h"

namespace rescue {

// EngineBackends holds a unique_ptr and can't be copied, so a caller moves it in and gives up the
// device.
void InstallEngineServices(World& world, EngineBackends backends) {
  world.AddService(std::make_unique<Navigation>(world));
  world.AddService(std::make_unique<CameraService>(world));
  world.AddService(std::make_unique<AnimationService>());
  world.AddService(std::make_unique<ParticleService>());
  world.AddService(std::make_unique<RenderService>(world));
  // Nothing below may use backends.audio, as this line gives it away.
  world.AddService(std::make_unique<AudioService>(world, std::move(backends.audio)));
  world.AddService(std::make_unique<SaveService>());
  world.AddService(std::make_unique<ClientsService>());
  world.AddService(std::make_unique<EventSystem>(world));
  world.AddService(std::make_unique<Physics>(world));
  world.AddService(std::make_unique<SceneManager>(world));
}

}  // namespace rescue
