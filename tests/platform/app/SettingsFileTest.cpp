/*
 * Checks how the settings file is read, updated one key at a time and replaced by defaults when it
 * is no use, first through SettingsFile and then through the AudioService that stores its switches
 * there. Broken JSON and a file that cannot be read take different paths: writing a key moves the
 * first aside and starts afresh, while the second makes the save fail and stays in place. The
 * local Write and Read go round SettingsFile, so the tests control and see the raw contents.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/app/SettingsFile.h"
#include "platform/audio/AudioService.h"
#include "platform/backends/null/NullAudioOutput.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace rescue;

namespace {
// The temporary stream closes at the end of the statement, so the text is on file before the next
// call reads it.
void Write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }
// A missing file gives an empty string rather than an error, which the last test relies on.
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
  // The new file starts from an empty object and holds just the key being written.
  EXPECT_EQ(SettingsFile::Read(dir.path()).value(), (Json{{"sound", {{"sound", true}}}}));
}

// The switches read back as saved; values of the wrong kind leave a switch on.
TEST(SettingsFile, SoundSwitchesReadBackAndIgnoreWrongValues) {
  struct Case {
    const char* file;
    bool sound, music;
  };
  // The wrong kinds sit at three depths: the switch values, the "sound" section and the root of
  // the document.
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

// A settings file that cannot be read as it stands (too large, a link out of the data folder)
// gives the defaults with a warning, and is kept as it is: saving a switch does not replace it.
TEST(SettingsFile, AFileThatCannotBeReadGivesTheDefaultsAndIsKept) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& file, const std::filesystem::path& elsewhere)> make;
    const char* why;
  };
  const Case cases[] = {
      {"huge", [](const std::filesystem::path& f, const std::filesystem::path&) {
         Write(f, R"({"sound": {"sound": false, "music": false}})");
         // 300u << 20 is 314572800 bytes, or 300 MiB.
         std::filesystem::resize_file(f, 300u << 20);  // sparse: nothing is written
       }, "too large"},
      {"link", [](const std::filesystem::path& f, const std::filesystem::path& elsewhere) {
         // The target turns both switches off, so finding them on shows that the link was not
         // followed.
         Write(elsewhere / "other.json", R"({"sound": {"sound": false, "music": false}})");
         std::filesystem::create_symlink(elsewhere / "other.json", f);
       }, "symbolic link"},
      {"folder", [](const std::filesystem::path& f, const std::filesystem::path&) { std::filesystem::create_directory(f); },
       "folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir, elsewhere;
    const auto file = SettingsFile::PathIn(dir.path());
    c.make(file, elsewhere.path());
    // symlink_status describes the link itself, so a link replaced by a regular file would show as
    // a changed type.
    const auto type = std::filesystem::symlink_status(file).type();
    // These two calls do follow links, so the link case records its target's size; the folder
    // records 0 and skips the size check below.
    const auto size = std::filesystem::is_regular_file(file) ? std::filesystem::file_size(file) : 0;
    // Just the link case creates other.json; for the others this and the later Read both give an
    // empty string.
    const std::string target = Read(elsewhere.path() / "other.json");
    test::TestWorld world;
    AudioService& audio = *world.Service<AudioService>();
    // Must exist before UseSettingsDirectory, the call expected to log the warning.
    LogCapture log;
    audio.UseSettingsDirectory(dir.path());
    EXPECT_TRUE(audio.soundOn());
    EXPECT_TRUE(audio.musicOn());
    EXPECT_TRUE(log.Contains(c.why)) << log.text();
    EXPECT_TRUE(log.Contains("sound and music stay on")) << log.text();

    auto saved = audio.SetSoundOn(false);
    ASSERT_FALSE(saved.ok());
    EXPECT_NE(saved.error().find("left as it is"), std::string::npos) << saved.error();
    EXPECT_EQ(std::filesystem::symlink_status(file).type(), type);
    if (size) {
      EXPECT_EQ(std::filesystem::file_size(file), size);
    }
    EXPECT_EQ(Read(elsewhere.path() / "other.json"), target) << "the link's target was written";
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json.corrupt"));
  }
}
