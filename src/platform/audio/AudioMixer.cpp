/*
 * Turns group volumes and the two player switches into one gain per source. Volumes sit in the
 * order of kGroups, so index 0 is Master.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace rescue {

int AudioMixer::Index(std::string_view group) const {
  for (size_t i = 0; i < kGroups.size(); ++i)
    if (kGroups[i] == group) return static_cast<int>(i);
  return -1;
}

Status AudioMixer::SetVolume(std::string_view group, float volume) {
  int i = Index(group);
  if (i < 0) return Error{"no mixer group '" + std::string(group) + "' (Master, SFX, Music)"};
  volumes_[static_cast<size_t>(i)] = std::clamp(volume, 0.f, 1.f);
  return {};
}

Result<float> AudioMixer::Volume(std::string_view group) const {
  int i = Index(group);
  if (i < 0) return Error{"no mixer group '" + std::string(group) + "' (Master, SFX, Music)"};
  return volumes_[static_cast<size_t>(i)];
}

float AudioMixer::GainFor(std::string_view group) const {
  // Only the exact name "Music" follows the music switch; unknown and empty groups follow the
  // sound switch.
  if (!(group == "Music" ? musicOn_ : soundOn_)) return 0;
  float master = volumes_[0];
  if (group.empty()) return master;
  int i = Index(group);
  if (i < 0) {
    if (warned_.insert(std::string(group)).second)
      Log::Warning("no mixer group '" + std::string(group) + "'; its sources play through Master");
    return master;
  }
  // Master is not multiplied by itself. Master 0.5 and Music 0.4 give 0.2.
  return i == 0 ? master : master * volumes_[static_cast<size_t>(i)];
}

}  // namespace rescue
