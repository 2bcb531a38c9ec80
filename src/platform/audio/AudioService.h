#pragma once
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
  AudioService(World& world, std::unique_ptr<AudioOutput> output);
  ~AudioService() override;
  ServiceStage stage() const override { return ServiceStage::Audio; }

  // Swaps the output (the app puts the device in); sounds playing on the old one stop.
  void SetOutput(std::unique_ptr<AudioOutput> output);
  AudioOutput& output() { return *output_; }
  AudioMixer& mixer() { return mixer_; }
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

  World& world_;
  mutable bool warnedListeners_ = false;
  std::unique_ptr<AudioOutput> output_;
  AudioMixer mixer_;
  std::map<const AudioSource*, VoiceId> voices_;
};

}  // namespace rescue
