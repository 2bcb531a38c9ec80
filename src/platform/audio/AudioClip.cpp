/*
 * Turns WAV files into shared, immutable clips of 16-bit samples. A field's path goes from
 * ValueTraits to LoadAudioClip, which looks in its caches and, on a miss, has LoadWav read the
 * file and ParseWav decode it. The caches are static and guarded by one mutex, and they keep a
 * clip alive for the rest of the process.
 */
#include "platform/audio/AudioClip.h"

#include <cstring>
#include <map>
#include <mutex>

#include "platform/core/FileReader.h"
#include "platform/loading/TemplateCache.h"

namespace rescue {
namespace {

// WAV numbers are little-endian. Building them byte by byte works on any host and at any
// alignment.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {}

Result<std::shared_ptr<const AudioClip>> AudioClip::ParseWav(std::span<const uint8_t> b, const std::string& shownName) {
  auto fail = [&](const std::string& what) { return Error{shownName + ": " + what}; };
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return fail("not a WAV file (no RIFF/WAVE header)");
  size_t pos = 12;
  bool haveFormat = false;
  uint16_t channels = 0, bits = 0, blockAlign = 0;
  uint32_t rate = 0;
  // Each chunk has an 8-byte header: a four-letter tag and the body size. Fewer than 8 bytes left
  // over at the end are ignored.
  while (pos + 8 <= b.size()) {
    const uint8_t* chunk = b.data() + pos;
    uint32_t size = U32(chunk + 4);
    size_t body = pos + 8;
    size_t remaining = b.size() - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || remaining < 16) return fail("truncated format chunk");
      const uint8_t* f = b.data() + body;
      uint16_t format = U16(f);
      channels = U16(f + 2);
      rate = U32(f + 4);
      blockAlign = U16(f + 12);
      bits = U16(f + 14);
      // The extensible format keeps the real format code in the first two bytes of the GUID at
      // offset 24.
      if (format == kFormatExtensible && size >= 40 && remaining >= 40) format = U16(f + 24);  // sub-format GUID
      if (format != kFormatPcm)
        return fail("sample format " + std::to_string(format) + " is not PCM (only 8- and 16-bit PCM WAV files play)");
      if (bits != 8 && bits != 16)
        return fail(std::to_string(bits) + "-bit samples are not supported (only 8- and 16-bit PCM)");
      if (channels != 1 && channels != 2) return fail(std::to_string(channels) + " channels (only mono or stereo)");
      if (rate == 0 || rate > 384000) return fail("bad sample rate " + std::to_string(rate));
      // 16-bit stereo needs 2 * 16 / 8 = 4 bytes a frame. With channels and bits already checked,
      // this also keeps blockAlign above zero for the remainder taken in the data chunk.
      if (blockAlign != channels * bits / 8) return fail("bad block size " + std::to_string(blockAlign));
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return fail("sample data comes before the format chunk");
      if (size > remaining)
        return fail("truncated: the data chunk holds " + std::to_string(size) + " bytes but only " +
                    std::to_string(remaining) + " follow");
      if (size % blockAlign != 0) return fail("truncated: the data ends in the middle of a sample frame");
      const uint8_t* d = b.data() + body;
      // Counts samples, not frames: 8 bytes of 16-bit stereo give 4 samples, which is 2 frames.
      std::vector<int16_t> samples(size / (bits / 8));
      if (bits == 8) {
        // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes 0
        // and 255 becomes 32512.
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((d[i] - 128) * 256);
      } else {
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(U16(d + 2 * i));
      }
      return std::make_shared<const AudioClip>(shownName, static_cast<int>(rate), channels, std::move(samples));
    }
    if (size > remaining) return fail("truncated chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) + "'");
    // A 5-byte body moves the position on by 6. If the pad byte is missing at the end of the file,
    // the position lands one past it and the loop ends.
    pos = body + size + (size & 1);  // chunks are padded to an even size
  }
  return fail(haveFormat ? "truncated: no sample data" : "truncated: no format chunk");
}

Result<std::shared_ptr<const AudioClip>> AudioClip::LoadWav(const std::filesystem::path& file, const std::string& shownName) {
  auto read = ReadWholeFile(file, FileKind::Sound, shownName);
  if (!read.ok()) return Error{read.error()};
  const std::string& text = read.value();
  return ParseWav(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), shownName);
}

// Looks up the exact name first, then the normalised path, so two spellings of one path share a
// clip; its name() is the spelling that loaded it first. Failures are not cached, and a later
// request tries again.
Result<AudioClipRef> LoadAudioClip(const std::filesystem::path& assets, const std::string& relative) {
  static std::mutex mutex;
  static std::map<std::filesystem::path, std::shared_ptr<const AudioClip>> cache;
  // The same sound asked for by the same name again (every character of a level names its sounds)
  // needs no path work at all: that name resolved inside that folder before.
  static std::map<std::string, std::map<std::string, std::shared_ptr<const AudioClip>>> byName;  // folder, name
  {
    std::lock_guard lock(mutex);
    if (auto folder = byName.find(assets.native()); folder != byName.end())
      if (auto it = folder->second.find(relative); it != folder->second.end()) return AudioClipRef(it->second);
  }
  auto file = ResolveInside(assets, relative);
  if (!file.ok()) return Error{file.error()};
  // Keyed by the path as written: resolving links on every lookup costs a system call per folder,
  // for every sound of every character a level loads.
  const std::filesystem::path key = file.value().lexically_normal();
  // Held through the load, so two threads asking for the same new file cannot both decode it.
  // Other lookups wait meanwhile.
  std::lock_guard lock(mutex);
  auto it = cache.find(key);
  if (it == cache.end()) {
    auto clip = AudioClip::LoadWav(file.value(), relative);
    if (!clip.ok()) return Error{clip.error()};
    it = cache.emplace(key, clip.value()).first;
  }
  byName[assets.native()].emplace(relative, it->second);
  return AudioClipRef(it->second);
}

// Null clears the reference. On any failure `out` keeps its earlier value.
Status ValueTraits<AudioClipRef>::Load(const Json& j, AudioClipRef& out, LoadContext& ctx) {
  if (j.is_null()) {
    out = {};
    return {};
  }
  if (!j.is_string()) return ctx.Fail("expected a sound file path");
  auto clip = LoadAudioClip(ctx.templates().assets(), j.get<std::string>());
  if (!clip.ok()) return ctx.Fail(clip.error());
  out = clip.value();
  return {};
}

}  // namespace rescue
