/*
 * Imitates playback with one clock per voice. Start hands out an id, Advance moves each clock
 * through its clip and erases finished voices, and an erased id then counts as not playing.
 */
#include "platform/backends/null/NullAudioOutput.h"

#include <cmath>

namespace rescue {

VoiceId NullAudioOutput::Start(const AudioClipRef& clip, const VoiceSettings& settings) {
  if (!clip) return 0;
  // Ids begin at 1, which leaves 0 to mean that nothing was started.
  VoiceId id = next_++;
  voices_[id] = Voice{clip, settings, 0};
  return id;
}

void NullAudioOutput::Update(VoiceId voice, const VoiceSettings& settings) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.settings = settings;
}

void NullAudioOutput::Advance(float unscaledSeconds) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    // Pitch scales clip time: 0.5 s at pitch 2 moves 1 s into the clip.
    v.played += static_cast<double>(unscaledSeconds) * v.settings.pitch;
    double length = v.clip->length();
    if (v.settings.loop && length > 0) {
      // fmod, not a subtraction loop: a tiny clip at a huge pitch would never leave it.
      v.played = std::isfinite(v.played) ? std::fmod(v.played, length) : 0;
      ++it;
    } else if (v.played >= length) {
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

const VoiceSettings* NullAudioOutput::Settings(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second.settings;
}

}  // namespace rescue
