#pragma once
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"
#include "platform/fields/EnumNames.h"
#include "platform/fields/Fields.h"

namespace rescue {

enum class AudioRolloff { Logarithmic, Linear };
RESCUE_ENUM_NAMES(AudioRolloff, {AudioRolloff::Logarithmic, "Logarithmic"}, {AudioRolloff::Linear, "Linear"})

// Plays one clip at a time from its object. Settings may change while it plays; they reach the
// sound at the end of the frame.
class AudioSource : public Component {
 public:
  AudioClipRef clip;
  float volume = 1;         // kept within 0..1 when played
  float pitch = 1;          // speed and pitch; values at or below 0 play at the slowest rate
  bool loop = false;
  bool playOnCreate = true;
  float spatialBlend = 0;   // 0 flat ... 1 placed at the object, kept within 0..1
  AudioRolloff rolloff = AudioRolloff::Logarithmic;
  float minDistance = 1;    // full volume up to here
  float maxDistance = 500;  // linear rolloff reaches silence here; logarithmic stops falling here
  std::string mixerGroup;   // "Master", "SFX" or "Music"; empty is Master

  // Starts the clip from its beginning (again, if it was playing).
  void Play();
  void Stop();
  bool IsPlaying() const;

  void OnCreate() override;
  void OnHidden() override { Stop(); }
  void OnDestroyed() override { Stop(); }
  void OnEnabledChanged() override {
    if (!enabled()) Stop();
  }

  static void Describe(Fields<AudioSource>& f) {
    f.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnCreate", &AudioSource::playOnCreate)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("rolloff", &AudioSource::rolloff)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("mixerGroup", &AudioSource::mixerGroup)
        .ReadOnly("isPlaying", &AudioSource::IsPlaying)
        .Operation("Play", &AudioSource::Play)
        .Operation("Stop", &AudioSource::Stop);
  }

 private:
  bool warnedNoClip_ = false;
};

}  // namespace rescue
