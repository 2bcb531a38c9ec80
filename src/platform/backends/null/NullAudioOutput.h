#pragma once
#include <map>

#include "platform/audio/AudioOutput.h"

namespace rescue {

// No device: it keeps time for each voice so that a clip stops playing after its length divided
// by its pitch; a looping voice plays until stopped. Used by tests, --mute and machines without sound.
class NullAudioOutput : public AudioOutput {
 public:
  std::string_view name() const override { return "null"; }
  VoiceId Start(const AudioClipRef& clip, const VoiceSettings& settings) override;
  void Update(VoiceId voice, const VoiceSettings& settings) override;
  void Stop(VoiceId voice) override { voices_.erase(voice); }
  bool IsPlaying(VoiceId voice) const override { return voices_.contains(voice); }
  void Advance(float unscaledSeconds) override;

  size_t voiceCount() const { return voices_.size(); }
  // For tests: what a voice was last given, null when it is not playing.
  const VoiceSettings* Settings(VoiceId voice) const;

 private:
  struct Voice {
    AudioClipRef clip;
    VoiceSettings settings;
    double played = 0;  // seconds of the clip played so far
  };
  std::map<VoiceId, Voice> voices_;
  VoiceId next_ = 1;
};

}  // namespace rescue
