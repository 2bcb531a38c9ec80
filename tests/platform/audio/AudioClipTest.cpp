/*
 * Assembles WAV files in memory to check that ParseWav accepts 8-bit and 16-bit PCM and turns down
 * malformed input with a message that starts with the file's name. MakeWav turns a WavLayout into
 * bytes, and its fields can make the headers disagree with the contents. The last test goes
 * through LoadAudioClip and fixture files instead, to check caching and which paths are refused.
 */
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace rescue;

namespace {

// The defaults describe a valid mono 16-bit file, so a case names just what it changes. Designated
// initializers must follow declaration order, so moving a field here can stop the cases from
// compiling.
struct WavLayout {
  uint16_t format = 1, channels = 1, bits = 16;
  uint32_t rate = 8000;
  uint32_t frames = 10;
  bool fmtFirst = true, withData = true, withFmt = true;
  // Changes the number in the data header and leaves the bytes alone; cut does the opposite.
  int64_t dataSizeDelta = 0;  // claimed data size minus the real one
  size_t cut = 0;             // bytes cut off the end
  bool extraChunk = false;    // an odd-sized chunk before the data
};

// WAV numbers are little-endian: 0x1234 is stored as 34 12.
void Put16(std::vector<uint8_t>& b, uint16_t v) { b.push_back(v & 0xff); b.push_back(v >> 8); }
void Put32(std::vector<uint8_t>& b, uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xff); }
// Reads exactly four characters, so a three-letter literal contributes its terminating zero as the
// fourth.
void PutTag(std::vector<uint8_t>& b, const char* t) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i])); }

std::vector<uint8_t> MakeWav(const WavLayout& s) {
  std::vector<uint8_t> fmt, data, body;
  // Bytes per frame: two channels of 16 bits make 4.
  uint16_t block = static_cast<uint16_t>(s.channels * s.bits / 8);
  PutTag(fmt, "fmt ");
  // The size of the fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
  Put32(fmt, 16);
  Put16(fmt, s.format);
  Put16(fmt, s.channels);
  Put32(fmt, s.rate);
  Put32(fmt, s.rate * block);
  Put16(fmt, block);
  Put16(fmt, s.bits);
  std::vector<uint8_t> samples;
  // The first sample is the lowest value and the rest differ from it, so order and sign can be
  // checked. Depths other than 8 get two bytes per sample, even 24 and 32, whose cases expect a
  // complaint about the format.
  for (uint32_t i = 0; i < s.frames * s.channels; ++i) {
    if (s.bits == 8) samples.push_back(static_cast<uint8_t>(i == 0 ? 0 : 255));
    else Put16(samples, static_cast<uint16_t>(i == 0 ? -32768 : 1234));
  }
  PutTag(data, "data");
  Put32(data, static_cast<uint32_t>(static_cast<int64_t>(samples.size()) + s.dataSizeDelta));
  data.insert(data.end(), samples.begin(), samples.end());
  PutTag(body, "WAVE");
  if (s.extraChunk) {
    PutTag(body, "LIST");
    // The size says 3 though four bytes follow, because RIFF pads odd chunks; a reader skipping
    // just 3 would miss the next tag.
    Put32(body, 3);
    PutTag(body, "abc");  // with its pad byte
  }
  if (s.fmtFirst && s.withFmt) body.insert(body.end(), fmt.begin(), fmt.end());
  if (s.withData) body.insert(body.end(), data.begin(), data.end());
  if (!s.fmtFirst && s.withFmt) body.insert(body.end(), fmt.begin(), fmt.end());
  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  Put32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  // The sizes in the headers were written before this, so a cut file claims more than it holds.
  // cut must not exceed the file's size.
  out.resize(out.size() - s.cut);
  return out;
}

}  // namespace

TEST(AudioClip, ReadsEightAndSixteenBitPcm) {
  auto mono8 = AudioClip::ParseWav(MakeWav({.bits = 8, .rate = 8000, .frames = 4000, .extraChunk = true}), "a.wav");
  ASSERT_TRUE(mono8.ok()) << mono8.error();
  EXPECT_EQ(mono8.value()->channels(), 1);
  EXPECT_EQ(mono8.value()->sampleRate(), 8000);
  EXPECT_FLOAT_EQ(mono8.value()->length(), 0.5f);
  // Unsigned 8-bit is widened around its midpoint.
  EXPECT_EQ(mono8.value()->samples()[0], -32768);
  // 255 lies 127 above the midpoint 128, and 0 lies 128 below it, giving -32768.
  EXPECT_EQ(mono8.value()->samples()[1], 127 * 256);

  auto stereo16 = AudioClip::ParseWav(MakeWav({.channels = 2, .bits = 16, .rate = 22050, .frames = 2205}), "b.wav");
  ASSERT_TRUE(stereo16.ok()) << stereo16.error();
  EXPECT_EQ(stereo16.value()->channels(), 2);
  EXPECT_EQ(stereo16.value()->frames(), 2205u);
  EXPECT_FLOAT_EQ(stereo16.value()->length(), 0.1f);
  // Samples are interleaved: these two are the left and right values of the first frame.
  EXPECT_EQ(stereo16.value()->samples()[0], -32768);
  EXPECT_EQ(stereo16.value()->samples()[1], 1234);
}

TEST(AudioClip, BadFilesGetOneMessageNamingTheFile) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* expect;
  };
  // Thirteen bytes, longer than the 12-byte RIFF header, so length alone does not rule it out.
  std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'};
  // "Half a frame" has 10 stereo frames, 40 bytes; the header claims 38 and 38 remain, so the size
  // agrees but holds 9.5 frames. "Cut in the format" keeps 8 of the 16 format bytes.
  const std::vector<Case> cases = {
      {"not a wav", text, "not a WAV"},
      {"empty", {}, "not a WAV"},
      {"float samples", MakeWav({.format = 3, .bits = 32}), "not PCM"},
      {"compressed", MakeWav({.format = 2, .bits = 4}), "not PCM"},
      {"24-bit", MakeWav({.bits = 24}), "24-bit"},
      {"six channels", MakeWav({.channels = 6}), "6 channels"},
      {"zero rate", MakeWav({.rate = 0}), "sample rate"},
      {"cut in the data", MakeWav({.frames = 100, .cut = 50}), "truncated"},
      {"claims more data", MakeWav({.dataSizeDelta = 2}), "truncated"},
      {"half a frame", MakeWav({.channels = 2, .dataSizeDelta = -2, .cut = 2}), "truncated"},
      {"no data chunk", MakeWav({.withData = false}), "no sample data"},
      {"no format chunk", MakeWav({.withFmt = false}), "before the format"},
      {"data before format", MakeWav({.fmtFirst = false}), "before the format"},
      {"cut in the format", MakeWav({.withData = false, .cut = 8}), "truncated"},
  };
  for (const auto& c : cases) {
    auto clip = AudioClip::ParseWav(c.bytes, "sounds/bad.wav");
    ASSERT_FALSE(clip.ok()) << c.what;
    EXPECT_TRUE(clip.error().starts_with("sounds/bad.wav: ")) << c.what << ": " << clip.error();
    EXPECT_NE(clip.error().find(c.expect), std::string::npos) << c.what << ": " << clip.error();
  }
}

TEST(AudioClip, FilesAreLoadedOnceAndStayInsideTheAssetsFolder) {
  const std::filesystem::path assets = RESCUE_TEST_FIXTURES "/audio";
  auto a = LoadAudioClip(assets, "sounds/blip.wav");
  auto b = LoadAudioClip(assets, "sounds/../sounds/blip.wav");
  ASSERT_TRUE(a.ok()) << a.error();
  EXPECT_FLOAT_EQ(a.value()->length(), 0.5f);
  EXPECT_EQ(a.value()->name(), "sounds/blip.wav");
  auto again = LoadAudioClip(assets, "sounds/blip.wav");
  EXPECT_TRUE(again.value() == a.value());
  EXPECT_FALSE(b.ok());  // ".." is refused even when it would land inside
  // The second path leads back to a file that exists in the assets folder, and is still refused.
  for (const char* path : {"/etc/passwd", "../audio/sounds/blip.wav", ""}) EXPECT_FALSE(LoadAudioClip(assets, path).ok()) << path;
  auto missing = LoadAudioClip(assets, "sounds/none.wav");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("sounds/none.wav"), std::string::npos);
  auto bad = LoadAudioClip(assets, "sounds/float.wav");
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.error().find("sounds/float.wav: sample format 3 is not PCM"), std::string::npos) << bad.error();
}
