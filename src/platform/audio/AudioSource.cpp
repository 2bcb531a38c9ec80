/*
 * Passes play, stop and is-playing calls to the world's AudioService, after checks on the clip and
 * the object. Without that service, playing and stopping do nothing and IsPlaying is false.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioService.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rescue {

void AudioSource::OnCreate() {
  if (playOnCreate && clip) Play();
}

void AudioSource::Play() {
  if (!clip) {
    if (!warnedNoClip_) Log::Warning("AudioSource on '" + object().name() + "' has no clip to play");
    warnedNoClip_ = true;
    return;
  }
  // OnHidden and OnEnabledChanged stop the sound in these same states, so a start is refused here
  // too.
  if (!object().activeInHierarchy() || !enabled()) {
    Log::Warning("AudioSource on '" + object().name() + "' cannot play while it is disabled or hidden");
    return;
  }
  if (auto* audio = world().Service<AudioService>()) audio->Play(*this);
}

void AudioSource::Stop() {
  if (auto* audio = world().Service<AudioService>()) audio->Stop(*this);
}

bool AudioSource::IsPlaying() const {
  auto* audio = world().Service<AudioService>();
  return audio && audio->IsPlaying(*this);
}

}  // namespace rescue
