/*
 * Plays clips on audio sources added to the object for each sound, using the object's own source
 * as the template for their settings. The public play methods differ in the clip they pick, in
 * whether they roll the chance first and in pitch, and they all end in PlaySoundEffect, which
 * records the new source in sources. OnFrame and the stop methods take sources out of that list
 * again. OnCreate must have found the template first, since without one nothing is played.
 */
#include "audio/SFXManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rescue {

namespace {
bool NoHero() { return false; }
// One function shared by all instances. It is never null, so PlayMoveSFX can call it without a
// check.
bool (*heroIsAlive)() = NoHero;
}  // namespace

void SFXManager::AskHeroAlive(bool (*heroAlive)()) { heroIsAlive = heroAlive ? heroAlive : NoHero; }

void SFXManager::Describe(Fields<SFXManager>& f) {
  f.Field("isPlayer", &SFXManager::isPlayer)
      .Field("audioSource", &SFXManager::audioSource)
      .Field("clips", &SFXManager::clips)
      .Field("type", &SFXManager::type)
      .Field("sources", &SFXManager::sources)
      .Field("chance", &SFXManager::chance)
      .Operation("SfxPlayDefault", &SFXManager::SfxPlayDefault)
      .Operation("PlaySFXRandom", &SFXManager::PlaySFXRandom)
      .Operation("PlayMoveSFX", &SFXManager::PlayMoveSFX)
      .Operation("PlayPlayerSFX", &SFXManager::PlayPlayerSFX)
      .Operation("SfxStopDefault", &SFXManager::SfxStopDefault)
      .Operation("RemoveAllAudioSource", &SFXManager::RemoveAllAudioSource);
}

void SFXManager::OnCreate() {
  audioSource = object().Get<AudioSource>();
  if (!audioSource) Log::Error("SFXManager on '" + object().name() + "' needs an AudioSource on its object to copy");
  sources.clear();
}

// The roll lies between 0 and 1, so a chance of 1 lets every sound through.
bool SFXManager::RollChance() { return world().random().Range(0.0f, 1.0f) <= chance; }

void SFXManager::PlaySoundEffect(int random, bool loop, bool randomPitch) {
  if (clips.empty()) return;
  const int count = static_cast<int>(clips.size());
  // An index of -1 asks for a random clip; any other value must be a valid index.
  if (random != -1 && (random < 0 || random >= count)) {
    Log::Error("SFXManager on '" + object().name() + "': no clip " + std::to_string(random) + " (it has " +
               std::to_string(count) + ")");
    return;
  }
  if (!audioSource) return;
  AudioSource& s = object().Add<AudioSource>();
  s.loop = loop;
  s.playOnCreate = false;
  s.mixerGroup = audioSource->mixerGroup;
  s.spatialBlend = audioSource->spatialBlend;
  // The new source is heard three times as far as the template and fades linearly: a template
  // distance of 10 becomes 30.
  s.maxDistance = audioSource->maxDistance * 3;
  s.volume = audioSource->volume;
  s.rolloff = AudioRolloff::Linear;
  const float p = audioSource->pitch;
  // Variation only lowers the pitch, by up to a fifth: a template pitch of 1 gives 0.8 to 1.
  s.pitch = randomPitch ? p - p * world().random().Range(0.0f, 0.2f) : p;
  s.clip = clips[random == -1 ? world().random().Range(0, count) : random];
  s.Play();
  sources.push_back(Ref<AudioSource>(&s));
}

void SFXManager::SfxPlay(bool useChance, int random, bool loop, bool hasRandomPitch) {
  if (useChance && !RollChance()) return;
  PlaySoundEffect(random, loop, hasRandomPitch);
}

void SFXManager::SfxPlayDefault() { PlaySoundEffect(0, false, false); }

void SFXManager::PlaySFXRandom() {
  if (!RollChance()) return;
  PlaySoundEffect(-1, false, false);
}

void SFXManager::PlayMoveSFX() {
  if (!isPlayer) return;
  if (!heroIsAlive()) return;
  PlaySoundEffect(0, false, false);
}

// A player's sounds keep the template's pitch, while those of others vary.
void SFXManager::PlayPlayerSFX() { PlaySoundEffect(-1, false, !isPlayer); }

void SFXManager::PlaySFXOnValueChanged(int index) { PlaySoundEffect(index, false, false); }

void SFXManager::SfxStop(int random) {
  if (random < 0 || random >= static_cast<int>(clips.size())) {
    Log::Error("SFXManager on '" + object().name() + "': no clip " + std::to_string(random) + " to stop (it has " +
               std::to_string(clips.size()) + ")");
    return;
  }
  // Walks backwards so that erasing an entry doesn't shift the ones still to be visited. Every
  // tracked source playing this clip is stopped, not just the latest.
  for (int i = static_cast<int>(sources.size()) - 1; i >= 0; --i) {
    AudioSource* s = sources[i].get();
    if (!s || !(s->clip == clips[random])) continue;
    s->Stop();
    object().Remove(*s);
    sources.erase(sources.begin() + i);
  }
}

void SFXManager::SfxStopDefault() {
  for (int i = static_cast<int>(sources.size()) - 1; i >= 0; --i) {
    AudioSource* s = sources[i].get();
    if (!s) continue;
    s->Stop();
    object().Remove(*s);
    sources.erase(sources.begin() + i);
  }
}

void SFXManager::RemoveAllAudioSource() {
  auto all = object().GetAll<AudioSource>();
  // Stops at index 1, so the first source in the list stays on the object. The tracking list isn't
  // touched here; OnFrame drops entries whose source has gone.
  for (int i = static_cast<int>(all.size()) - 1; i >= 1; --i) object().Remove(*all[i]);
}

void SFXManager::OnFrame() {
  for (int i = static_cast<int>(sources.size()) - 1; i >= 0; --i) {
    AudioSource* s = sources[i].get();
    // An empty entry means the source was removed elsewhere, so only the entry is left to drop. A
    // source that has finished is removed from the object too.
    if (!s) {
      sources.erase(sources.begin() + i);
    } else if (!s->IsPlaying()) {
      object().Remove(*s);
      sources.erase(sources.begin() + i);
    }
  }
}

}  // namespace rescue
