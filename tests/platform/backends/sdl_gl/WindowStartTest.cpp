// What the windowed game prepares beside the opening window: the drawing kit on a worker, the
// sound device on another, and the environment set before either starts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "app/AppServices.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/backends/sdl_gl/WindowAssets.h"
#include "platform/widgets/BuiltinSprites.h"
#include "support/ScopedEnv.h"
#include "support/TestWorld.h"

using namespace rescue;
using rescue::test::ScopedEnv;

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool HasProblemNaming(const gl::WindowAssets& kit, const std::string& what) {
  for (const std::string& p : kit.problems)
    if (p.find(what) != std::string::npos) return true;
  return false;
}

// A device that counts the sounds started on it.
class CountingOutput : public AudioOutput {
 public:
  explicit CountingOutput(int& starts) : starts_(starts) {}
  std::string_view name() const override { return "counting"; }
  VoiceId Start(const AudioClipRef&, const VoiceSettings&) override { return VoiceId(++starts_); }
  void Update(VoiceId, const VoiceSettings&) override {}
  void Stop(VoiceId) override {}
  bool IsPlaying(VoiceId) const override { return true; }
  void Advance(float) override {}

 private:
  int& starts_;
};


}  // namespace

TEST(WindowAssets, BuildsSpritesFontAndClipsOrNamesWhatIsMissing) {
  if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  const std::filesystem::path animations = std::filesystem::path(RESCUE_SOURCE_ASSETS) / "animations";
  struct Case {
    std::filesystem::path font, clips;
    bool fontDrawn, clipsRead;
  };
  const Case cases[] = {
      {kFont, animations, true, true},
      {"/no/such/font.ttf", "/no/such/animations", false, false},
  };
  for (const Case& c : cases) {
    auto kit = gl::WindowAssets::Build(c.font, c.clips);
    ASSERT_NE(kit, nullptr);
    // The sprites never depend on a file.
    for (auto name : kBuiltinSprites) EXPECT_NE(kit->atlas.Find(name), nullptr) << name;
    EXPECT_EQ(kit->font != nullptr, c.fontDrawn) << c.font;
    EXPECT_EQ(kit->clips.Find("run") != nullptr, c.clipsRead) << c.clips;
    // What is missing is said (for the main thread to log), naming the file.
    EXPECT_EQ(HasProblemNaming(*kit, c.font.string()), !c.fontDrawn) << testing::PrintToString(kit->problems);
    EXPECT_EQ(HasProblemNaming(*kit, c.clips.string()), !c.clipsRead) << testing::PrintToString(kit->problems);
    if (c.fontDrawn) {
      EXPECT_GT(kit->font->Measure("RESCUE RUN", 40), 0.0f);
      EXPECT_TRUE(kit->problems.empty()) << testing::PrintToString(kit->problems);
    }
  }
}

TEST(SoundDevice, ADeviceStillOpeningIsInBeforeTheFirstSoundPlays) {
  test::TestWorld world;
  AudioService& audio = *world.Service<AudioService>();
  int starts = 0;
  std::promise<std::unique_ptr<AudioOutput>> opening;
  std::future<std::unique_ptr<AudioOutput>> device = opening.get_future();
  // The device is slower to open than the window: putting it in waits for it.
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    opening.set_value(std::make_unique<CountingOutput>(starts));
  });
  PutSoundDeviceIn(world, device);
  opener.join();
  EXPECT_EQ(audio.output().name(), "counting");

  auto& speaker = world.Create("Speaker").Add<AudioSource>();
  speaker.playOnCreate = false;
  speaker.clip = AudioClipRef(std::make_shared<const AudioClip>("beep", 1000, 1, std::vector<int16_t>(500)));
  speaker.Play();
  world.Tick(1.0f / 60);
  EXPECT_EQ(starts, 1);
}

TEST(SoundDevice, NoDeviceOrAMutedRunKeepsTheNullOutput) {
  test::TestWorld world;
  AudioService& audio = *world.Service<AudioService>();
  const std::string before(audio.output().name());
  // Muted: nothing was started.
  std::future<std::unique_ptr<AudioOutput>> muted;
  PutSoundDeviceIn(world, muted);
  EXPECT_EQ(audio.output().name(), before);
  // No device could be opened (its warning is the opener's).
  std::promise<std::unique_ptr<AudioOutput>> none;
  none.set_value(nullptr);
  std::future<std::unique_ptr<AudioOutput>> failed = none.get_future();
  PutSoundDeviceIn(world, failed);
  EXPECT_EQ(audio.output().name(), before);
}

TEST(ComposeTable, SkippedForTheWindowUnlessThePlayerNamedOne) {
  struct Case {
    bool headless;
    std::optional<std::string> given, expected;
  };
  const Case cases[] = {
      {false, std::nullopt, "/dev/null"},
      {false, "/home/player/.XCompose", "/home/player/.XCompose"},
      {true, std::nullopt, std::nullopt},  // no window, nothing to skip
  };
  for (const Case& c : cases) {
    ScopedEnv env("XCOMPOSEFILE", c.given);
    AppOptions options;
    options.headless = c.headless;
    SkipComposeTable(options);
    const char* now = std::getenv("XCOMPOSEFILE");
    EXPECT_EQ(now ? std::optional<std::string>(now) : std::nullopt, c.expected) << c.headless << " " << c.given.value_or("unset");
  }
}
