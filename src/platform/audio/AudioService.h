#pragma once
#include <filesystem>
#include <map>
#include <memory>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/Quat.h"
#include "platform/scene/WorldService.h"

namespace rescue {

class World;
class AudioSource;

// Plays the world's audio sources through one output. At the end of every frame it works out each
// playing source's gain, pitch and position relative to the listener, and advances the output by
// the unscaled frame time.
class AudioService : public WorldService {
 public:
  // The output is the device chosen by whoever makes the world; it may not be empty.
  AudioService(World& world, std::unique_ptr<AudioOutput> output);
  ~AudioService() override;
  ServiceStage stage() const override { return ServiceStage::Audio; }

  // Swaps the output (the app puts the device in once the window is open); sounds playing on the
  // old one stop. An empty output changes nothing.
  void SetOutput(std::unique_ptr<AudioOutput> output);

  AudioOutput& output() { return *output_; }
  AudioMixer& mixer() { return mixer_; }

  // The player's sound and music switches, kept in <data dir>/settings.json under "sound" beside
  // the window's placement. Without a settings folder they hold for this run only.
  void UseSettingsDirectory(const std::filesystem::path& dataDir);
  bool soundOn() const { return mixer_.soundOn(); }
  bool musicOn() const { return mixer_.musicOn(); }
  // Take effect at once; a failure to save is returned (the switch still holds for this run).
  Status SetSoundOn(bool on);
  Status SetMusicOn(bool on);
  // A clip by its path relative to the world's assets folder.
  Result<AudioClipRef> LoadClip(const std::string& relative) const;

  void Play(AudioSource& source);
  void Stop(AudioSource& source);
  bool IsPlaying(const AudioSource& source) const;
  // What the source's sound gets this frame (also for tests).
  VoiceSettings SettingsFor(const AudioSource& source) const;

  void AfterFrame(float dt) override;
  void ComponentDestroyed(Component& component) override;

 private:
  struct ListenerPose {
    Vec3 position;
    Quat rotation;
  };
  ListenerPose FindListener() const;
  VoiceSettings SettingsFor(const AudioSource& source, const ListenerPose& listener) const;

  Status SaveSwitches() const;

  World& world_;
  std::filesystem::path settingsDir_;
  mutable bool warnedListeners_ = false;
  std::unique_ptr<AudioOutput> output_;
  AudioMixer mixer_;
  std::map<const AudioSource*, VoiceId> voices_;
};

}  // namespace rescue
