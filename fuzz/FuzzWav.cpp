// WAV clips.
#include <span>

#include "FuzzSupport.h"
#include "platform/audio/AudioClip.h"

using namespace rescue;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  auto clip = AudioClip::ParseWav(std::span<const uint8_t>(data, size), "sounds/fuzz.wav");
  if (clip.ok()) {
    // The volatile write keeps the compiler from dropping a call whose result nothing else uses.
    volatile float length = clip.value()->length();
    (void)length;
  }
  return 0;
}
