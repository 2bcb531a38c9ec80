/*
 * Links audio sources in the world to voices on the output device. Play starts a voice and records
 * it in voices_ by source; AfterFrame then refreshes its gain, pitch and position until it ends,
 * and Stop or the source's destruction removes it sooner. SettingsFor works out those values from
 * the source, the listener and the mixer. The sound and music switches live in the mixer and are
 * saved once a settings directory is set.
 */
#include "platform/audio/AudioService.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/app/SettingsFile.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rescue {
namespace {

constexpr float kMinPitch = 0.01f;

float Attenuation(const AudioSource& s, float distance) {
  float minD = std::max(s.minDistance, 0.001f);
  float maxD = std::max(s.maxDistance, minD);
  if (distance <= minD) return 1;
  if (s.rolloff == AudioRolloff::Linear) {
    if (distance >= maxD || maxD <= minD) return 0;
    return 1 - (distance - minD) / (maxD - minD);
  }
  return minD / std::min(distance, maxD);
}

}  // namespace

AudioService::AudioService(World& world, std::unique_ptr<AudioOutput> output) : world_(world), output_(std::move(output)) {
  // The maker of the world picks the device; a service without one is a wiring fault, not a mode.
  if (!output_) {
    Log::Error("audio: the service was made without an output");
    std::abort();
  }
}

AudioService::~AudioService() {
  for (auto& [source, voice] : voices_) output_->Stop(voice);
}

// Voice ids belong to the device that issued them, so they are stopped there and forgotten before
// the swap. Sounds that were playing do not resume on the new device.
void AudioService::SetOutput(std::unique_ptr<AudioOutput> output) {
  if (!output) return;
  for (auto& [source, voice] : voices_) output_->Stop(voice);
  voices_.clear();
  output_ = std::move(output);
}

Result<AudioClipRef> AudioService::LoadClip(const std::string& relative) const {
  return LoadAudioClip(world_.assets(), relative);
}

AudioService::ListenerPose AudioService::FindListener() const {
  ListenerPose pose;
  auto listeners = world_.FindAll<AudioListener>();
  // Disabled listeners do not count, neither for the choice nor for the warning, which is given
  // once.
  std::erase_if(listeners, [](AudioListener* l) { return !l->enabled(); });
  if (listeners.size() > 1 && !warnedListeners_) {
    Log::Warning("there are " + std::to_string(listeners.size()) + " audio listeners; the first one, on '" +
                 listeners[0]->object().name() + "', hears the sound");
    warnedListeners_ = true;
  }
  if (!listeners.empty()) {
    pose.position = listeners[0]->transform().position();
    pose.rotation = listeners[0]->transform().rotation();
  }
  return pose;
}

VoiceSettings AudioService::SettingsFor(const AudioSource& s) const { return SettingsFor(s, FindListener()); }

VoiceSettings AudioService::SettingsFor(const AudioSource& s, const ListenerPose& listener) const {
  VoiceSettings v;
  v.pitch = std::max(s.pitch, kMinPitch);
  v.loop = s.loop;
  float blend = std::clamp(s.spatialBlend, 0.f, 1.f);
  float gain = std::clamp(s.volume, 0.f, 1.f) * mixer_.GainFor(s.mixerGroup);
  if (blend > 0) {
    Vec3 offset = s.transform().position() - listener.position;
    float distance = std::sqrt(offset.SqrMagnitude());
    // Blend mixes flat and spatial sound: attenuation 0.5 at blend 0.5 gives a factor of 0.75.
    gain *= Lerp(1.f, Attenuation(s, distance), blend);
    // The inverse rotation takes the world offset into listener space. Scaling by blend draws the
    // sound towards zero, the position of a flat sound.
    v.position = listener.rotation.Inverse() * offset * blend;
  }
  v.gain = gain;
  return v;
}

// A source has at most one voice, so playing again restarts it. A start that fails leaves no
// entry, and IsPlaying is then false.
void AudioService::Play(AudioSource& source) {
  if (auto it = voices_.find(&source); it != voices_.end()) {
    output_->Stop(it->second);
    voices_.erase(it);
  }
  VoiceId id = output_->Start(source.clip, SettingsFor(source));
  if (id != 0) voices_[&source] = id;
}

void AudioService::Stop(AudioSource& source) {
  if (auto it = voices_.find(&source); it != voices_.end()) {
    output_->Stop(it->second);
    voices_.erase(it);
  }
}

bool AudioService::IsPlaying(const AudioSource& source) const {
  auto it = voices_.find(&source);
  return it != voices_.end() && output_->IsPlaying(it->second);
}

void AudioService::AfterFrame(float /*dt*/) {
  // Advance comes first, so voices that end in this frame are dropped below instead of updated.
  output_->Advance(world_.clock().unscaledDeltaTime());
  if (voices_.empty()) return;
  ListenerPose listener = FindListener();
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (!output_->IsPlaying(it->second)) {
      it = voices_.erase(it);
      continue;
    }
    output_->Update(it->second, SettingsFor(*it->first, listener));
    ++it;
  }
}

// voices_ holds the source's address, which AfterFrame dereferences, so the entry must go when the
// source does.
void AudioService::ComponentDestroyed(Component& component) {
  if (auto* source = dynamic_cast<AudioSource*>(&component)) Stop(*source);
}

void AudioService::UseSettingsDirectory(const std::filesystem::path& dataDir) {
  // Kept even if the read below fails, so later switch changes still try to save.
  settingsDir_ = dataDir;
  auto file = SettingsFile::Read(dataDir);
  if (!file.ok()) {
    Log::Warning("sound settings: " + file.error() + "; sound and music stay on");
    return;
  }
  if (!file.value().contains("sound")) return;
  const Json& j = file.value()["sound"];
  if (!j.is_object()) {
    Log::Warning("sound settings: \"sound\" in " + SettingsFile::PathIn(dataDir).string() + " is not an object; ignored");
    return;
  }
  if (j.contains("sound") && j["sound"].is_boolean()) mixer_.SetSoundOn(j["sound"].get<bool>());
  if (j.contains("music") && j["music"].is_boolean()) mixer_.SetMusicOn(j["music"].get<bool>());
}

Status AudioService::SetSoundOn(bool on) {
  // The switch takes effect before the save, and stays changed if the save fails.
  mixer_.SetSoundOn(on);
  return SaveSwitches();
}

Status AudioService::SetMusicOn(bool on) {
  mixer_.SetMusicOn(on);
  return SaveSwitches();
}

Status AudioService::SaveSwitches() const {
  if (settingsDir_.empty()) return Status::Ok();
  // WriteKey replaces the whole "sound" value, so both switches are written together.
  return SettingsFile::WriteKey(settingsDir_, "sound", {{"sound", mixer_.soundOn()}, {"music", mixer_.musicOn()}});
}

}  // namespace rescue
