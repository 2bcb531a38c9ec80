#pragma once
#include <map>
#include <memory>

#include "platform/audio/AudioOutput.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace rescue {

// Sound through the default OpenAL device. Distance attenuation is worked out by the audio
// service, so the device only pans (distance model none, listener-relative positions).
class OpenAlAudioOutput : public AudioOutput {
 public:
  // The device output, or empty with one warning when there is no usable device (the app then
  // plays on the null output).
  static std::unique_ptr<AudioOutput> Open();
  // Keeps the library's own error chatter out unless the player asked for it (ALSOFT_LOGLEVEL).
  // Open does it too; a caller opening the device on another thread does it first, beforehand.
  static void QuietLibraryLog();
  ~OpenAlAudioOutput() override;

  std::string_view name() const override { return "openal"; }
  VoiceId Start(const AudioClipRef& clip, const VoiceSettings& settings) override;
  void Update(VoiceId voice, const VoiceSettings& settings) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void Advance(float unscaledSeconds) override;

 private:
  OpenAlAudioOutput(ALCdevice_struct* device, ALCcontext_struct* context) : device_(device), context_(context) {}
  unsigned BufferFor(const AudioClipRef& clip);
  void Apply(unsigned source, const VoiceSettings& settings);

  ALCdevice_struct* device_;
  ALCcontext_struct* context_;
  // Clips stay alive while their buffer exists.
  std::map<const AudioClip*, std::pair<std::shared_ptr<const AudioClip>, unsigned>> buffers_;
  std::map<VoiceId, unsigned> sources_;
  VoiceId next_ = 1;
  bool warnedStartFailure_ = false;
};

}  // namespace rescue
