#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

constexpr int kSampleRate = 22050;

struct Sound {
  std::string name;            // file name without ".wav"
  std::vector<float> samples;  // mono, -1..1
};

// Every effect of the game, synthesised the same way on every run.
std::vector<Sound> GameSounds();
// The background music: loops that end where they begin, so they repeat without a seam.
std::vector<Sound> GameMusic();

// A 16-bit mono PCM WAV file of the samples (clamped to -1..1).
std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int sampleRate = kSampleRate);

}  // namespace soundgen
