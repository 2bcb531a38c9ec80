/*
 * Registers the audio component types under fixed names; renaming one breaks the scene files that
 * use it.
 */
#include "platform/audio/AudioKinds.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/fields/ComponentRegistry.h"

namespace rescue {

void RegisterAudioKinds(ComponentRegistry& registry) {
  registry.Register<AudioSource>("AudioSource");
  registry.Register<AudioListener>("AudioListener");
}

}  // namespace rescue
