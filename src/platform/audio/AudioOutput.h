#pragma once
#include <cstdint>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/core/Vec3.h"

namespace rescue {

// What a playing sound needs from the device, worked out by the audio service each frame.
struct VoiceSettings {
  float gain = 1;      // volume x mixer groups x distance attenuation
  float pitch = 1;     // > 0
  bool loop = false;
  Vec3 position;       // in listener space (x right, y up, z forward); zero for a flat sound
};

using VoiceId = uint64_t;  // 0 is no voice

// The sound device behind the audio service: the null back end or a real one.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual std::string_view name() const = 0;
  // Starts the clip from its beginning; 0 when it cannot play.
  virtual VoiceId Start(const AudioClipRef& clip, const VoiceSettings& settings) = 0;
  virtual void Update(VoiceId voice, const VoiceSettings& settings) = 0;
  virtual void Stop(VoiceId voice) = 0;
  // False once a clip that does not loop has played to its end, or after Stop.
  virtual bool IsPlaying(VoiceId voice) const = 0;
  // Once a frame, with the unscaled frame time: a pause of game time does not hold sound.
  virtual void Advance(float unscaledSeconds) = 0;
};

}  // namespace rescue
