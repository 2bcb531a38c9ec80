/*
 * Checks the generated sounds in three places: the samples in memory, the WAV files kept in the
 * source assets, and the files the command-line tool writes. The generator called in-process is
 * the reference, and files are compared with its encoded bytes in full, so a change to a sound or
 * to the encoding means making the stored files again. Effects and music have different limits: an
 * effect has to end close to silence, while music has to wrap from its last sample to its first
 * without a jump.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cmath>
#include <fstream>
#include <set>

#include "SoundGen.h"
#include "platform/audio/AudioClip.h"
#include "support/TempDir.h"

using namespace rescue;

namespace {

// A file that cannot be opened gives an empty vector, so it shows up as a byte mismatch in the
// caller.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int RunTool(const std::string& args) {
  // system() returns a wait status rather than the exit code, so the tool's code is unpacked
  // below; -1 means the shell did not exit normally and matches none of the expected codes.
  int status = std::system((std::string(RESCUE_TOOL_EXE) + " " + args + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(SoundGen, EverySoundIsAShortAudibleMonoClip) {
  auto sounds = soundgen::GameSounds();
  std::set<std::string> names;
  for (const auto& s : sounds) {
    SCOPED_TRACE(s.name);
    EXPECT_TRUE(names.insert(s.name).second) << "duplicate name";
    auto clip = AudioClip::ParseWav(soundgen::EncodeWav(s.samples), s.name + ".wav");
    ASSERT_TRUE(clip.ok()) << clip.error();
    EXPECT_EQ(clip.value()->channels(), 1);
    EXPECT_EQ(clip.value()->sampleRate(), 22050);
    EXPECT_GE(clip.value()->length(), 0.03f);
    EXPECT_LE(clip.value()->length(), 1.5f);
    float peak = 0;
    for (float v : s.samples) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.3f) << "too quiet";
    EXPECT_LE(peak, 0.95f) << "too close to clipping";
    // A last sample away from zero would drop to silence in one step, which is heard as a click.
    EXPECT_LT(std::fabs(s.samples.back()), 0.01f) << "ends with a click";
  }
  for (const char* needed : {"footstep_1", "hit_1", "swoosh", "potion", "trap", "gate", "cheer", "roar", "boss_roar", "level_up",
                             "click", "win", "lose"})
    EXPECT_TRUE(names.contains(needed)) << needed;
  // The same samples on every run.
  auto again = soundgen::GameSounds();
  // The loop below indexes both lists with the same i, so unequal sizes have to stop the test
  // here.
  ASSERT_EQ(again.size(), sounds.size());
  for (size_t i = 0; i < sounds.size(); ++i) EXPECT_TRUE(again[i].samples == sounds[i].samples) << sounds[i].name;
}

TEST(SoundGen, TheCommittedSoundsAreWhatTheToolMakes) {
  const std::filesystem::path assets = std::filesystem::path(RESCUE_SOURCE_ASSETS) / "sounds";
  size_t committed = 0;
  for (const auto& s : soundgen::GameSounds()) {
    auto file = assets / (s.name + ".wav");
    ASSERT_TRUE(std::filesystem::exists(file)) << file << " is missing: run soundgen assets/sounds";
    EXPECT_TRUE(ReadBytes(file) == soundgen::EncodeWav(s.samples)) << file << " is stale: run soundgen assets/sounds";
    // Only the effects count toward the 1 MiB limit; the music is not in this list.
    committed += std::filesystem::file_size(file);
  }
  EXPECT_LT(committed, 1024u * 1024u) << "keep the sounds small";
}

TEST(SoundGen, TheProgramWritesEveryFileAndRefusesBadArguments) {
  TempDir scratch;
  const std::filesystem::path& dir = scratch.path();
  ASSERT_EQ(RunTool((dir / "out").string()), 0);
  for (const auto& s : soundgen::GameSounds())
    EXPECT_TRUE(ReadBytes(dir / "out" / (s.name + ".wav")) == soundgen::EncodeWav(s.samples)) << s.name;
  EXPECT_EQ(RunTool(""), 2);
  EXPECT_EQ(RunTool("--help"), 2);
  // A plain file now stands where the tool would need its output directory. The temporary stream
  // closes at the end of this statement, so the file is on disk before the tool runs.
  std::ofstream(dir / "file") << "x";
  EXPECT_EQ(RunTool((dir / "file").string()), 1);
  std::filesystem::remove_all(dir);
}

// The music is committed as the tool makes it, and loops: its end runs on into its start.
TEST(SoundGen, TheMusicIsCommittedAndLoopsWithoutASeam) {
  const std::filesystem::path assets = std::filesystem::path(RESCUE_SOURCE_ASSETS) / "sounds";
  for (const auto& s : soundgen::GameMusic()) {
    SCOPED_TRACE(s.name);
    auto file = assets / (s.name + ".wav");
    ASSERT_TRUE(std::filesystem::exists(file)) << file << " is missing: run soundgen assets/sounds";
    EXPECT_TRUE(ReadBytes(file) == soundgen::EncodeWav(s.samples)) << file << " is stale: run soundgen assets/sounds";
    auto clip = AudioClip::ParseWav(soundgen::EncodeWav(s.samples), s.name + ".wav");
    ASSERT_TRUE(clip.ok()) << clip.error();
    EXPECT_GE(clip.value()->length(), 4.0f);
    EXPECT_LE(clip.value()->length(), 20.0f);
    float peak = 0, step = 0;
    for (size_t i = 0; i < s.samples.size(); ++i) {
      peak = std::max(peak, std::fabs(s.samples[i]));
      if (i > 0) step = std::max(step, std::fabs(s.samples[i] - s.samples[i - 1]));
    }
    EXPECT_GT(peak, 0.3f);
    EXPECT_LE(peak, 0.95f);
    // If the largest step between neighbours is 0.2, a last sample of 0.1 and a first of 0.25
    // pass, since they differ by 0.15.
    EXPECT_LE(std::fabs(s.samples.front() - s.samples.back()), step) << "the wrap is no bigger than any step inside";
  }
}
