/*
 * Checks how SFXManager plays clips by adding an AudioSource to its object for each sound, with
 * the object's first source as the template. Tests start sounds, then compare the sources on the
 * object with the number the manager tracks; time passes just where a test ticks the world, so
 * without a tick the started sources stay countable. The last test uses a full game world, because
 * steps depend on the GameManager's hero.
 */
#include <gtest/gtest.h>

#include <string>

#include "audio/SFXManager.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "support/GameTestSupport.h"
#include "support/TestWorld.h"

namespace rescue {
namespace {

class SFXManagerTest : public ::testing::Test {
 protected:
  SFXManagerTest() {
    auto clip = AudioClip::LoadWav(std::string(RESCUE_TEST_FIXTURES) + "/audio/sounds/blip.wav", "blip");
    EXPECT_TRUE(clip.ok());
    // Both entries are the same clip, so 0 and 1 are valid indexes, but a test that must tell
    // clips apart needs a second one.
    blip = AudioClipRef(clip.value());
    AudioSource& t = speaker.Add<AudioSource>();
    t.playOnCreate = false;
    t.pitch = 1.5f;
    t.maxDistance = 20;
    t.mixerGroup = "SFX";
    templateSource = &t;
    sfx = &speaker.Add<SFXManager>();
    sfx->clips = {blip, blip};
  }
  // Includes the template, so a speaker with no sound playing counts 1.
  int sourceCount() const { return static_cast<int>(speaker.GetAll<AudioSource>().size()); }

  // Declared before speaker, whose initializer creates an object in it.
  test::TestWorld world;
  SceneObject& speaker = world.Create("Speaker");
  AudioClipRef blip;
  AudioSource* templateSource = nullptr;
  SFXManager* sfx = nullptr;
};

TEST_F(SFXManagerTest, OverlappingSoundsGetTheirOwnSourcesWhichGoWhenTheyEnd) {
  sfx->PlaySoundEffect(0, false, false);
  sfx->PlaySoundEffect(1, false, false);
  ASSERT_EQ(sourceCount(), 3);
  AudioSource* added = speaker.GetAll<AudioSource>()[1];
  EXPECT_TRUE(added->IsPlaying());
  EXPECT_FALSE(templateSource->IsPlaying());  // the template itself never plays
  // The added source gets 60 instead of the template's 20, while the mixer group is carried over.
  EXPECT_FLOAT_EQ(added->maxDistance, 60);
  EXPECT_EQ(added->rolloff, AudioRolloff::Linear);
  EXPECT_EQ(added->mixerGroup, "SFX");
  // 40 ticks of 1/60 s are about 0.67 s, enough for the clip to end and its source to be removed.
  for (int i = 0; i < 40; ++i) world.Tick(1.0f / 60);  // the clip lasts half a second
  EXPECT_EQ(sourceCount(), 1);
  EXPECT_EQ(sfx->trackedSourceCount(), 0);
}

TEST_F(SFXManagerTest, OtherCharactersSoundsVaryInPitchTheHerosDoNot) {
  // Fifty plays sample the random pitch: from 0.8 * 1.5 = 1.2 up to the template's own 1.5, with a
  // little room for float rounding.
  for (int i = 0; i < 50; ++i) sfx->PlayPlayerSFX();
  for (AudioSource* s : speaker.GetAll<AudioSource>()) {
    if (s == templateSource) continue;
    EXPECT_GE(s->pitch, 0.8f * 1.5f - 1e-5f);
    EXPECT_LE(s->pitch, 1.5f);
  }
  sfx->SfxStopDefault();
  EXPECT_EQ(sourceCount(), 1);
  sfx->isPlayer = true;
  sfx->PlayPlayerSFX();
  EXPECT_FLOAT_EQ(speaker.GetAll<AudioSource>().back()->pitch, 1.5f);
}

TEST_F(SFXManagerTest, ChanceGatesOnlyTheCallsThatAskForIt) {
  sfx->chance = 0;
  for (int i = 0; i < 20; ++i) sfx->PlaySFXRandom();
  EXPECT_LE(sfx->trackedSourceCount(), 1);  // only a draw of exactly 0 passes
  const int before = sfx->trackedSourceCount();
  // The chance is still 0, yet this call has to add a source.
  sfx->SfxPlay(false, -1, false, false);
  EXPECT_EQ(sfx->trackedSourceCount(), before + 1);
  sfx->chance = 1;
  for (int i = 0; i < 5; ++i) sfx->PlaySFXRandom();
  // One from SfxPlay and five from the loop make before + 6; no tick has passed, so none has
  // ended.
  EXPECT_EQ(sfx->trackedSourceCount(), before + 6);
}

TEST_F(SFXManagerTest, NoClipsOrABadIndexPlayNothing) {
  sfx->PlaySoundEffect(5, false, false);
  EXPECT_EQ(sourceCount(), 1);
  sfx->clips.clear();
  sfx->PlaySFXRandom();
  EXPECT_EQ(sourceCount(), 1);
}

TEST_F(SFXManagerTest, SfxStopEndsOnlyThatClipsSourcesAndABadIndexIsReported) {
  auto other = AudioClip::LoadWav(std::string(RESCUE_TEST_FIXTURES) + "/audio/sounds/blip.wav", "blip2");  // a clip of its own
  ASSERT_TRUE(other.ok());
  sfx->clips = {blip, AudioClipRef(other.value())};
  sfx->PlaySoundEffect(0, true, false);
  sfx->PlaySoundEffect(1, true, false);
  sfx->PlaySoundEffect(1, true, false);
  sfx->SfxStop(1);
  // Three sources were started and the two with clip 1 are gone, which leaves the template and the
  // one with clip 0.
  ASSERT_EQ(sourceCount(), 2);
  EXPECT_TRUE(speaker.GetAll<AudioSource>()[1]->clip == blip);
  LogCapture log;
  sfx->SfxStop(2);
  EXPECT_TRUE(log.Contains("no clip 2"));
  EXPECT_EQ(sourceCount(), 2);
}

TEST_F(SFXManagerTest, RemoveAllAudioSourceKeepsOnlyTheFirst) {
  for (int i = 0; i < 3; ++i) sfx->SfxPlayDefault();
  ASSERT_EQ(sourceCount(), 4);
  sfx->RemoveAllAudioSource();
  EXPECT_EQ(sourceCount(), 1);
  EXPECT_EQ(speaker.GetAll<AudioSource>()[0], templateSource);
  // The tracked count is read after a tick, not straight after the sources are removed.
  world.Tick(1.0f / 60);
  EXPECT_EQ(sfx->trackedSourceCount(), 0);
}

// The steps ask the game whether the hero lives: silent with no level in play or a fallen hero.
TEST(HeroSteps, SoundOnlyWhileTheLevelsHeroLives) {
  auto gw = test::MakeGameWorld();
  World& w = **gw;
  auto clip = AudioClip::LoadWav(std::string(RESCUE_TEST_FIXTURES) + "/audio/sounds/blip.wav", "blip");
  ASSERT_TRUE(clip.ok());
  SceneObject& speaker = w.Create("Steps");
  speaker.Add<AudioSource>().playOnCreate = false;
  SFXManager& steps = speaker.Add<SFXManager>();
  steps.clips = {AudioClipRef(clip.value())};
  steps.isPlayer = true;

  steps.PlayMoveSFX();
  EXPECT_EQ(steps.trackedSourceCount(), 0) << "no manager, no hero";
  PlayerController& hero = w.Create("Hero").Add<PlayerController>();
  w.Create("GameManager").Add<GameManager>().player = Ref<PlayerController>(&hero);
  steps.PlayMoveSFX();
  EXPECT_EQ(steps.trackedSourceCount(), 1);
  // The first step's source is still there, as no tick passes, so the count staying at 1 means no
  // new step was added.
  hero.isAlive = false;
  steps.PlayMoveSFX();
  EXPECT_EQ(steps.trackedSourceCount(), 1) << "a fallen hero makes no steps";
  steps.isPlayer = false;
  hero.isAlive = true;
  steps.PlayMoveSFX();
  EXPECT_EQ(steps.trackedSourceCount(), 1) << "only a player's sounds are steps";
}

}  // namespace
}  // namespace rescue
