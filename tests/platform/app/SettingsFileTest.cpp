#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/app/SettingsFile.h"
#include "platform/audio/AudioService.h"
#include "platform/backends/null/NullAudioOutput.h"
#include "platform/scene/World.h"
#include "../save/TempDir.h"
#include "support/TestWorld.h"

using namespace rescue;

namespace {
void Write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }
std::string Read(const std::filesystem::path& file) {
  std::stringstream ss;
  ss << std::ifstream(file).rdbuf();
  return ss.str();
}
}  // namespace

// Each owner replaces its own key and keeps the others'; a damaged file is moved aside, not lost.
TEST(SettingsFile, EachKeyIsReplacedAloneAndADamagedFileIsKeptAside) {
  TempDir dir;
  ASSERT_EQ(SettingsFile::Read(dir.path()).value(), Json::object()) << "no file yet";
  ASSERT_TRUE(SettingsFile::WriteKey(dir.path(), "window", {{"width", 600}}).ok());
  ASSERT_TRUE(SettingsFile::WriteKey(dir.path(), "sound", {{"sound", false}}).ok());
  Json j = SettingsFile::Read(dir.path()).value();
  EXPECT_EQ(j["window"]["width"], 600);
  EXPECT_EQ(j["sound"]["sound"], false);

  Write(SettingsFile::PathIn(dir.path()), "{ not json");
  EXPECT_FALSE(SettingsFile::Read(dir.path()).ok());
  ASSERT_TRUE(SettingsFile::WriteKey(dir.path(), "sound", {{"sound", true}}).ok());
  EXPECT_EQ(Read(dir.path() / "settings.json.corrupt"), "{ not json");
  EXPECT_EQ(SettingsFile::Read(dir.path()).value(), (Json{{"sound", {{"sound", true}}}}));
}

// The switches read back as saved; values of the wrong kind leave a switch on.
TEST(SettingsFile, SoundSwitchesReadBackAndIgnoreWrongValues) {
  struct Case {
    const char* file;
    bool sound, music;
  };
  for (Case c : {Case{R"({"sound": {"sound": false, "music": true}})", false, true},
                 Case{R"({"sound": {"sound": true, "music": false}})", true, false},
                 Case{R"({"sound": {"sound": 0, "music": "off"}})", true, true},
                 Case{R"({"sound": false})", true, true}, Case{"[1, 2]", true, true}}) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    Write(SettingsFile::PathIn(dir.path()), c.file);
    test::TestWorld world;
    AudioService& audio = *world.Service<AudioService>();
    audio.UseSettingsDirectory(dir.path());
    EXPECT_EQ(audio.soundOn(), c.sound);
    EXPECT_EQ(audio.musicOn(), c.music);
  }
}
