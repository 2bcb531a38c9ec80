#include "platform/engine/EngineServices.h"

#include <memory>

#include "platform/animation/AnimationService.h"
#include "platform/cameras/CameraService.h"
#include "platform/navigation/Navigation.h"
#include "platform/particles/ParticleService.h"
#include "platform/rendering/RenderService.h"
#include "platform/audio/AudioService.h"
#include "platform/backends/null/NullAudioOutput.h"
#include "platform/clients/ClientsService.h"
#include "platform/save/SaveService.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"
#include "platform/widgets/EventSystem.h"

namespace rescue {

void InstallEngineServices(World& world) {
  world.AddService(std::make_unique<Navigation>(world));
  world.AddService(std::make_unique<CameraService>(world));
  world.AddService(std::make_unique<AnimationService>());
  world.AddService(std::make_unique<ParticleService>());
  world.AddService(std::make_unique<RenderService>(world));
  world.AddService(std::make_unique<AudioService>(world, std::make_unique<NullAudioOutput>()));
  world.AddService(std::make_unique<SaveService>());
  world.AddService(std::make_unique<ClientsService>());
  world.AddService(std::make_unique<EventSystem>(world));
  world.AddService(std::make_unique<Physics>(world));
}

}  // namespace rescue
