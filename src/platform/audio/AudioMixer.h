#pragma once
#include <array>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace rescue {

// The mixer groups "Master", "SFX" and "Music", each with a volume in 0..1. A source's sound goes
// through its group and then Master; a source with no group goes straight to Master.
class AudioMixer {
 public:
  static constexpr std::array<std::string_view, 3> kGroups = {"Master", "SFX", "Music"};

  // Unknown group names are an error; volumes are kept within 0..1.
  Status SetVolume(std::string_view group, float volume);
  Result<float> Volume(std::string_view group) const;
  // The gain a source in `group` gets; an unknown group plays through Master with one warning per name.
  float GainFor(std::string_view group) const;

  // The player's two switches: music silences the Music group, sound every other source.
  bool soundOn() const { return soundOn_; }
  bool musicOn() const { return musicOn_; }
  void SetSoundOn(bool on) { soundOn_ = on; }
  void SetMusicOn(bool on) { musicOn_ = on; }

 private:
  int Index(std::string_view group) const;
  std::array<float, 3> volumes_{1, 1, 1};
  bool soundOn_ = true;
  bool musicOn_ = true;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace rescue
