/*
 * Checks AudioSource playback, gain and scene loading against the null output. AudioWorld ties
 * together a world, its AudioService and that output, and the tests move time forward by ticking
 * the world in steps of kDt. Playback is watched from two sides: IsPlaying on the source, and the
 * voices the output holds. Gain and position can be asked of SettingsFor without playing anything,
 * while what the output has received is updated by a tick.
 */
#include "platform/audio/AudioSource.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioService.h"
#include "platform/backends/null/NullAudioOutput.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "platform/loading/Probe.h"
#include "platform/loading/SceneManager.h"

using namespace rescue;

namespace {

constexpr float kDt = 0.125f;  // exact in binary, so clip ends land on whole frames

// A silent mono clip at 1000 samples a second, so 0.25 s is 250 samples and 0.001 s is a single
// one.
AudioClipRef ClipOf(float seconds) {
  return AudioClipRef(std::make_shared<const AudioClip>("test", 1000, 1,
                                                        std::vector<int16_t>(static_cast<size_t>(seconds * 1000))));
}

struct AudioWorld {
  // Must stay declared before audio, which is initialised from it.
  test::TestWorld world{WorldConfig{.assets = RESCUE_TEST_FIXTURES "/audio"}};
  AudioService& audio = *world.Service<AudioService>();
  // The cast is to a reference, so a different kind of output throws std::bad_cast instead of
  // giving null.
  NullAudioOutput& output() { return dynamic_cast<NullAudioOutput&>(audio.output()); }

  AudioSource& AddSource(SceneObject& o, float seconds, float pitch = 1, bool loop = false) {
    auto& s = o.Add<AudioSource>();
    // Leaves the start to the test's own Play call.
    s.playOnCreate = false;
    s.clip = ClipOf(seconds);
    s.pitch = pitch;
    s.loop = loop;
    return s;
  }
  // Frames until the source stops playing, at most `limit`.
  int FramesUntilSilent(const AudioSource& s, int limit = 100) {
    // The state is read after the tick, so the result counts the frame in which the sound ended; a
    // source that was already silent gives 1. Reaching the limit gives -1.
    for (int f = 1; f <= limit; ++f) {
      world.Tick(kDt);
      if (!s.IsPlaying()) return f;
    }
    return -1;
  }
};

}  // namespace

TEST(AudioSource, PlaysForTheClipLengthDividedByPitchInUnscaledTime) {
  struct Case {
    float seconds, pitch, timeScale;
    int frames;  // at 0.125 s a frame
  };
  // frames is seconds / pitch / 0.125: 1 s at pitch 0.5 lasts 2 s, or 16 frames. The time scale
  // does not enter into it, so 0.5 s takes 4 frames at scale 0 and at scale 3.
  const std::vector<Case> cases = {
      {1.0f, 1.0f, 1.0f, 8}, {1.0f, 2.0f, 1.0f, 4}, {1.0f, 0.5f, 1.0f, 16},
      {0.5f, 1.0f, 0.0f, 4},  // a paused game does not hold sound
      {0.5f, 1.0f, 3.0f, 4},
  };
  for (const auto& c : cases) {
    AudioWorld w;
    w.world.clock().SetTimeScale(c.timeScale);
    auto& s = w.AddSource(w.world.Create("Speaker"), c.seconds, c.pitch);
    EXPECT_FALSE(s.IsPlaying());
    s.Play();
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_EQ(w.FramesUntilSilent(s), c.frames) << c.seconds << " s at pitch " << c.pitch << ", time scale " << c.timeScale;
    // The voice is gone from the output by the same frame in which IsPlaying turns false.
    EXPECT_EQ(w.output().voiceCount(), 0u);
  }
}

TEST(AudioSource, LoopsUntilStoppedAndPlayRestarts) {
  AudioWorld w;
  SceneObject& o = w.world.Create("Speaker");
  auto& loop = w.AddSource(o, 0.25f, 1, true);
  auto& once = w.AddSource(o, 0.5f);
  loop.Play();
  once.Play();
  EXPECT_EQ(w.output().voiceCount(), 2u);  // two sources on one object play together
  // 40 frames are 5 s: twenty passes of the loop and ten times the length of the other clip.
  for (int f = 0; f < 40; ++f) w.world.Tick(kDt);
  EXPECT_TRUE(loop.IsPlaying());
  EXPECT_FALSE(once.IsPlaying());
  // Turning looping off lets the current pass finish.
  loop.loop = false;
  // A pass lasts 2 frames, so what is left of it takes 1 or 2.
  int left = w.FramesUntilSilent(loop);
  EXPECT_TRUE(left >= 1 && left <= 2) << left;

  // Play while playing starts over.
  once.Play();
  for (int f = 0; f < 3; ++f) w.world.Tick(kDt);
  once.Play();
  // Three of the clip's four frames had played; a Play that merely carried on would end after 1.
  EXPECT_EQ(w.FramesUntilSilent(once), 4);
  EXPECT_EQ(w.output().voiceCount(), 0u);

  loop.loop = true;
  loop.Play();
  loop.Stop();
  EXPECT_FALSE(loop.IsPlaying());
  EXPECT_EQ(w.output().voiceCount(), 0u);

  // A one-sample loop at an absurd pitch (a scene file may say anything) keeps playing; no hang.
  for (float pitch : {1e30f, INFINITY}) {
    // One tick at such a pitch covers a huge or infinite number of passes, so wrapping the
    // position one clip length at a time would not finish.
    auto& fast = w.AddSource(o, 0.001f, pitch, true);
    fast.Play();
    w.world.Tick(kDt);
    EXPECT_TRUE(fast.IsPlaying()) << pitch;
    fast.Stop();
  }
}

TEST(AudioSource, RemovingHidingOrDestroyingStopsTheSound) {
  AudioWorld w;
  SceneObject& o = w.world.Create("Speaker");
  auto& a = w.AddSource(o, 1, 1, true);
  auto& b = w.AddSource(o, 1, 1, true);
  a.Play();
  b.Play();
  // The voice must stop at once, before the next tick. The reference a is not to be used after
  // this.
  o.Remove(a);
  EXPECT_EQ(w.output().voiceCount(), 1u);
  EXPECT_TRUE(b.IsPlaying());
  w.world.Tick(kDt);
  EXPECT_EQ(o.GetAll<AudioSource>().size(), 1u);

  o.SetActive(false);
  EXPECT_EQ(w.output().voiceCount(), 0u);
  LogCapture log;
  // The warning names the object, which is what the log check below looks for.
  b.Play();  // refused while hidden
  EXPECT_FALSE(b.IsPlaying());
  EXPECT_TRUE(log.Contains("Speaker"));
  o.SetActive(true);

  b.Play();
  b.SetEnabled(false);
  EXPECT_FALSE(b.IsPlaying());
  b.SetEnabled(true);

  b.Play();
  w.world.Destroy(o);
  // The voice count is read after a tick here, whereas removing and hiding were checked without
  // one.
  w.world.Tick(kDt);
  EXPECT_EQ(w.output().voiceCount(), 0u);
}

TEST(AudioSource, GainFollowsVolumeMixerAndDistance) {
  AudioWorld w;
  SceneObject& listener = w.world.Create("Main Camera");
  listener.Add<AudioListener>();
  listener.transform().SetPosition({10, 0, 0});
  // Voice positions are relative to the listener: the speaker, 5 m along world x, must come out as
  // z = 5 and x = 0.
  listener.transform().SetRotation(Quat::Euler(0, 90, 0));  // facing +x
  SceneObject& o = w.world.Create("Speaker");
  auto& s = w.AddSource(o, 1);
  s.volume = 0.8f;
  s.mixerGroup = "SFX";
  s.rolloff = AudioRolloff::Linear;
  s.minDistance = 1;
  s.maxDistance = 9;
  o.transform().SetPosition({15, 0, 0});  // 5 m straight ahead of the listener

  ASSERT_TRUE(w.audio.mixer().SetVolume("SFX", 0.5f).ok());
  ASSERT_TRUE(w.audio.mixer().SetVolume("Master", 0.5f).ok());
  // An unknown group is an error, while a volume out of range is accepted and clamped: 7 reads
  // back as 1.
  EXPECT_FALSE(w.audio.mixer().SetVolume("Voices", 1).ok());
  ASSERT_TRUE(w.audio.mixer().SetVolume("Music", 7).ok());
  EXPECT_EQ(w.audio.mixer().Volume("Music").value(), 1.0f);

  struct Case {
    float blend;
    AudioRolloff rolloff;
    float gain;
    float forward;
  };
  // Source, SFX and Master volumes multiply to 0.2.
  const float base = 0.8f * 0.5f * 0.5f;
  // Linear rolloff at 5 m gives (9 - 5) / (9 - 1) = 0.5. A blend of 0.5 goes halfway between flat
  // and that, 0.75, and halves the position too.
  const std::vector<Case> cases = {
      {0, AudioRolloff::Linear, base, 0},                 // flat: distance does not matter
      {1, AudioRolloff::Linear, base * 0.5f, 5},          // halfway from 1 m to 9 m
      {0.5f, AudioRolloff::Linear, base * 0.75f, 2.5f},
      {1, AudioRolloff::Logarithmic, base * 0.2f, 5},     // 1 m / 5 m
  };
  for (const auto& c : cases) {
    s.spatialBlend = c.blend;
    s.rolloff = c.rolloff;
    VoiceSettings v = w.audio.SettingsFor(s);
    EXPECT_NEAR(v.gain, c.gain, 1e-5) << c.blend;
    EXPECT_NEAR(v.position.z, c.forward, 1e-4) << c.blend;
    EXPECT_NEAR(v.position.x, 0, 1e-4);
  }
  // Beyond the maximum distance linear rolloff is silent; volume and blend are kept in range.
  s.spatialBlend = 3;
  s.rolloff = AudioRolloff::Linear;
  o.transform().SetPosition({30, 0, 0});
  // The distance is 20 m against a maximum of 9. A blend of 3 counts as 1; taken as it stands it
  // would push the gain below zero.
  EXPECT_EQ(w.audio.SettingsFor(s).gain, 0.0f);
  s.spatialBlend = 0;
  s.volume = 4;
  // Volume 4 counts as 1, which leaves the two mixer factors, 0.5 * 0.5.
  EXPECT_NEAR(w.audio.SettingsFor(s).gain, 0.25f, 1e-6);

  // The output hears changes made while playing at the end of the frame.
  s.Play();
  s.volume = 0.2f;
  // A negative pitch must reach the output as a positive one, as checked below.
  s.pitch = -1;
  w.world.Tick(kDt);
  ASSERT_EQ(w.output().voiceCount(), 1u);
  // Play has been called once in this world, and its voice has the number 1, not 0.
  const VoiceSettings* heard = w.output().Settings(1);
  ASSERT_NE(heard, nullptr);
  EXPECT_NEAR(heard->gain, 0.2f * 0.25f, 1e-6);
  EXPECT_GT(heard->pitch, 0);

  LogCapture log;
  s.mixerGroup = "Voices";
  // The unknown group drops out and Master alone applies: 0.2 * 0.5 = 0.1.
  EXPECT_NEAR(w.audio.SettingsFor(s).gain, 0.2f * 0.5f, 1e-6);
  // Asked again only to show that the warning is not repeated.
  w.audio.SettingsFor(s);
  EXPECT_EQ(log.Count("Voices"), 1);

  // A second listener is reported once; the first keeps hearing.
  s.spatialBlend = 1;
  o.transform().SetPosition({15, 0, 0});
  w.world.Create("Stray").Add<AudioListener>();
  // The stray listener stands at the origin, 15 m from the speaker, so z = 5 can come only from
  // the first one.
  EXPECT_NEAR(w.audio.SettingsFor(s).position.z, 5, 1e-4);
  w.world.Tick(kDt);
  EXPECT_EQ(log.Count("2 audio listeners"), 1) << log.text();
}

TEST(AudioSource, SceneSourcesLoadTheirClipsAndPlayOnCreate) {
  AudioWorld w;
  ASSERT_TRUE(w.world.scenes().LoadFile(RESCUE_TEST_FIXTURES "/audio/scenes/sources.json").ok());
  auto* hum = w.world.FindObject("Hum")->Get<AudioSource>();
  auto* once = w.world.FindObject("Once")->Get<AudioSource>();
  auto* quiet = w.world.FindObject("Quiet")->Get<AudioSource>();
  // Stops the test here if a component is missing, before the pointers are used.
  ASSERT_TRUE(hum && once && quiet);
  EXPECT_TRUE(hum->clip == once->clip);  // one clip for one file
  EXPECT_EQ(hum->rolloff, AudioRolloff::Linear);
  EXPECT_EQ(hum->mixerGroup, "Music");
  EXPECT_TRUE(hum->IsPlaying());
  EXPECT_TRUE(once->IsPlaying());
  EXPECT_FALSE(quiet->IsPlaying());
  // Listener at the origin, the hum 4 m away with linear rolloff to 10 m.
  EXPECT_NEAR(w.audio.SettingsFor(*hum).gain, 0.5f * (1 - 3.0f / 9.0f), 1e-5);

  auto probe = ReadProbe(w.world, "Once/AudioSource.clip");
  ASSERT_TRUE(probe.ok()) << probe.error();
  // The probe shows a clip as its path inside the assets folder.
  EXPECT_EQ(probe.value(), "sounds/blip.wav");
  EXPECT_EQ(w.FramesUntilSilent(*once), 2);  // 0.5 s at pitch 2
  EXPECT_EQ(ReadProbe(w.world, "Once/AudioSource.isPlaying").value(), false);
  ASSERT_TRUE(CallOperation(w.world, "Quiet/AudioSource.Play").ok());
  EXPECT_TRUE(quiet->IsPlaying());
  EXPECT_TRUE(hum->IsPlaying());
}

TEST(AudioSource, ABadClipStopsTheSceneLoadNamingTheFile) {
  for (const char* scene : {"bad_clip.json", "escaping_clip.json"}) {
    AudioWorld w;
    auto loaded = w.world.scenes().LoadFile(std::string(RESCUE_TEST_FIXTURES "/audio/scenes/") + scene);
    ASSERT_FALSE(loaded.ok()) << scene;
    EXPECT_NE(loaded.error().find(scene), std::string::npos) << loaded.error();
    EXPECT_NE(loaded.error().find("clip"), std::string::npos) << loaded.error();
    // The failed load must leave no object behind in the world.
    EXPECT_EQ(w.world.FindObject("Speaker"), nullptr);
  }
}
