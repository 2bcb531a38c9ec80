/*
 * Plays clips through OpenAL, with one source per voice and one shared buffer per clip. Open
 * builds the device and its context, and the object then owns both. Start finds or fills the
 * clip's buffer and starts a source on it, Update changes that source, and Stop or Advance frees
 * it. Advance has to be called regularly, since sources that finish by themselves are freed only
 * there.
 */
#include "platform/backends/openal/OpenAlAudioOutput.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <stdlib.h>

#include "platform/core/Log.h"

namespace rescue {

// The last argument 0 leaves a value that is already in the environment alone.
void OpenAlAudioOutput::QuietLibraryLog() { setenv("ALSOFT_LOGLEVEL", "0", 0); }

std::unique_ptr<AudioOutput> OpenAlAudioOutput::Open() {
  // Our one warning says it all.
  QuietLibraryLog();
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    Log::Warning("no audio device could be opened; playing without sound");
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  // Either step can fail, so a context that was made is destroyed before its device is closed.
  if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
    Log::Warning("the audio device would not start; playing without sound");
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  alDistanceModel(AL_NONE);
  alListener3f(AL_POSITION, 0, 0, 0);
  // Our frame is left-handed (z forward); OpenAL looks down -z, so forward is mirrored there.
  ALfloat orientation[6] = {0, 0, -1, 0, 1, 0};
  alListenerfv(AL_ORIENTATION, orientation);
  return std::unique_ptr<AudioOutput>(new OpenAlAudioOutput(device, context));
}

OpenAlAudioOutput::~OpenAlAudioOutput() {
  // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a
  // source; the context must still be current for both.
  for (auto& [id, source] : sources_) {
    alSourceStop(source);
    alDeleteSources(1, &source);
  }
  for (auto& [clip, entry] : buffers_) alDeleteBuffers(1, &entry.second);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

// Returns the clip's buffer, filling it on first use, or 0 on failure. Failures are not cached, so
// the next start tries again. The map is keyed by address, and the shared pointer stored with it
// keeps that address from being reused by another clip.
unsigned OpenAlAudioOutput::BufferFor(const AudioClipRef& clip) {
  if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.second;
  ALuint buffer = 0;
  // Clears any older error, so the checks below see only errors from these calls.
  alGetError();
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) return 0;
  const auto& samples = clip->samples();
  alBufferData(buffer, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
               static_cast<ALsizei>(samples.size() * sizeof(int16_t)), clip->sampleRate());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  buffers_[clip.get()] = {clip.shared(), buffer};
  return buffer;
}

void OpenAlAudioOutput::Apply(unsigned source, const VoiceSettings& s) {
  alSourcef(source, AL_GAIN, s.gain);
  alSourcef(source, AL_PITCH, s.pitch);
  alSourcei(source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
  // z changes sign to match the mirrored forward direction set in Open.
  alSource3f(source, AL_POSITION, s.position.x, s.position.y, -s.position.z);
}

VoiceId OpenAlAudioOutput::Start(const AudioClipRef& clip, const VoiceSettings& settings) {
  if (!clip || clip->samples().empty()) return 0;
  unsigned buffer = BufferFor(clip);
  ALuint source = 0;
  alGetError();
  if (buffer != 0) alGenSources(1, &source);
  // With no buffer, no source was generated either, so there is nothing to free here.
  if (buffer == 0 || alGetError() != AL_NO_ERROR) {
    if (!warnedStartFailure_) Log::Warning("the audio device could not play " + clip->name());
    warnedStartFailure_ = true;
    return 0;
  }
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  Apply(source, settings);
  alSourcePlay(source);
  VoiceId id = next_++;
  sources_[id] = source;
  return id;
}

void OpenAlAudioOutput::Update(VoiceId voice, const VoiceSettings& settings) {
  if (auto it = sources_.find(voice); it != sources_.end()) Apply(it->second, settings);
}

void OpenAlAudioOutput::Stop(VoiceId voice) {
  auto it = sources_.find(voice);
  if (it == sources_.end()) return;
  alSourceStop(it->second);
  alDeleteSources(1, &it->second);
  sources_.erase(it);
}

bool OpenAlAudioOutput::IsPlaying(VoiceId voice) const {
  auto it = sources_.find(voice);
  if (it == sources_.end()) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(it->second, AL_SOURCE_STATE, &state);
  // A source that has not started yet counts as playing, in step with Advance, which frees only
  // stopped ones.
  return state == AL_PLAYING || state == AL_INITIAL;
}

void OpenAlAudioOutput::Advance(float /*unscaledSeconds*/) {
  // The device keeps its own time; free the sources that have finished.
  for (auto it = sources_.begin(); it != sources_.end();) {
    ALint state = AL_STOPPED;
    alGetSourcei(it->second, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) {
      alDeleteSources(1, &it->second);
      it = sources_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace rescue
