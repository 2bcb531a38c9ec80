#pragma once
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"

namespace rescue {

class AudioSource;

// Plays each sound on a fresh audio source copied from the object's own (template) source, so one
// object can play overlapping sounds with their own pitch; finished sources are removed each frame.
class SFXManager : public Component {
 public:
  bool isPlayer = false;

 private:
  Ref<AudioSource> audioSource;

 public:
  std::vector<AudioClipRef> clips;
  std::string type;

 private:
  std::vector<Ref<AudioSource>> sources;

 public:
  float chance = 1;

  void PlaySoundEffect(int random, bool loop, bool randomPitch);
  void SfxPlay(bool useChance, int random, bool loop, bool hasRandomPitch);
  void SfxPlayDefault();
  void PlaySFXRandom();
  // The hero's steps: only on a player's sounds, and only while the hero lives.
  void PlayMoveSFX();
  void PlayPlayerSFX();
  void PlaySFXOnValueChanged(int index);
  void SfxStop(int random);
  void SfxStopDefault();
  void RemoveAllAudioSource();

  // Sources this player started that are still tracked.
  int trackedSourceCount() const { return static_cast<int>(sources.size()); }

  void OnCreate() override;
  void OnFrame() override;

  static void Describe(Fields<SFXManager>& f);

  // How the steps ask whether the hero lives. Sound sits below the play, so the game hands it the
  // question (the app installs it with the game's kinds); until then the steps stay silent, as with
  // no level in play.
  static void AskHeroAlive(bool (*heroAlive)());

 private:
  bool RollChance();
};

}  // namespace rescue
