#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/fields/Fields.h"

namespace rescue {

// Decoded PCM sound: interleaved 16-bit samples (8-bit files are widened on load).
class AudioClip {
 public:
  AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);

  // Reads an 8- or 16-bit PCM WAV file; every error names `shownName`.
  static Result<std::shared_ptr<const AudioClip>> LoadWav(const std::filesystem::path& file, const std::string& shownName);
  static Result<std::shared_ptr<const AudioClip>> ParseWav(std::span<const uint8_t> bytes, const std::string& shownName);

  // The path it was loaded from, relative to the assets folder (or a made-up name).
  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  const std::vector<int16_t>& samples() const { return samples_; }
  size_t frames() const { return channels_ > 0 ? samples_.size() / static_cast<size_t>(channels_) : 0; }
  // Seconds at pitch 1.
  float length() const { return sampleRate_ > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate_) : 0.f; }

 private:
  std::string name_;
  int sampleRate_;
  int channels_;
  std::vector<int16_t> samples_;
};

// A clip named by a field ("clip": "sounds/hit.wav"). Two refs to the same file share one clip.
class AudioClipRef {
 public:
  AudioClipRef() = default;
  explicit AudioClipRef(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {}
  const AudioClip* get() const { return clip_.get(); }
  const AudioClip* operator->() const { return clip_.get(); }
  const std::shared_ptr<const AudioClip>& shared() const { return clip_; }
  explicit operator bool() const { return clip_ != nullptr; }
  bool operator==(const AudioClipRef& o) const { return clip_ == o.clip_; }

 private:
  std::shared_ptr<const AudioClip> clip_;
};

// Loads a clip by its path relative to the assets folder; each file is read once per process.
// Paths that leave the assets folder are refused.
Result<AudioClipRef> LoadAudioClip(const std::filesystem::path& assets, const std::string& relative);

template <>
struct ValueTraits<AudioClipRef> {
  static Status Load(const Json& j, AudioClipRef& out, LoadContext& ctx);
  static Json ToJson(const AudioClipRef& c) { return c ? Json(c->name()) : Json(nullptr); }
  static Result<Json> Probe(AudioClipRef& v, std::span<const std::string> rest) {
    if (rest.size() == 1 && rest[0] == "length" && v) return Json(v->length());
    return ProbeLeaf(v, rest);
  }
};

}  // namespace rescue
