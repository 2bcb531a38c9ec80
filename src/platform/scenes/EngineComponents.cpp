#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/scenes/ComponentRegistry.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/TextLabel.h"
#include "platform/widgets/UiRect.h"

namespace rescue {

// One line per engine component type; each kind adds its own here.
void RegisterEngineComponents(ComponentRegistry& registry) {
  registry.Register<AudioSource>("AudioSource");
  registry.Register<AudioListener>("AudioListener");
  registry.Register<Canvas>("Canvas");
  registry.Register<UiRect>("UiRect");
  registry.Register<Image>("Image");
  registry.Register<Slider>("Slider");
  registry.Register<Button>("Button");
  registry.Register<TextLabel>("TextLabel");
}

}  // namespace rescue
