/*
 * Synthesises the game's effects and music as float samples and packs samples into WAV bytes. Tone
 * and Hiss make shaped buffers, Mix lays them over each other, and Finish scales the sum and fades
 * its tail. The music goes through MixLoop into a buffer of fixed length and is scaled on its own.
 * Gains inside a sound only set the balance between its parts, because the last scaling decides
 * the final level. Noise seeds are constants, so changing one, or the order of draws, changes the
 * sound.
 */
#include "SoundGen.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace soundgen {
namespace {

constexpr float kPi = 3.14159265358979f;

// A small fixed generator so the files come out byte for byte the same everywhere.
class Noise {
 public:
  // A state of zero would stay zero through every shift and xor, so seed 0 becomes 1.
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The low 24 bits fit a float exactly. Dividing by 2^23 and taking off 1 maps 0 to -1,
    // 0x800000 to 0 and 0xffffff to just under 1.
    return static_cast<float>(state_ & 0xffffff) / static_cast<float>(0x800000) - 1.0f;
  }

 private:
  uint32_t state_;
};

size_t Frames(float seconds) { return static_cast<size_t>(seconds * kSampleRate); }
float TimeOf(size_t i) { return static_cast<float>(i) / kSampleRate; }

// Attack then exponential decay; `decay` is the time to fall to about a third.
float Envelope(float t, float attack, float decay) {
  // A linear rise: with an attack of 0.12 s, t = 0.06 gives 0.5. An attack of 0 never gets here
  // for t >= 0, so there is no division by zero.
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

enum class Wave { Sine, Square, Saw, Triangle };

float Osc(Wave w, float phase) {
  // Phase counts whole cycles and only its fraction matters, so callers may let it grow. A phase
  // of 2.25 gives p = 0.25: sine 1, square 0.6, saw -0.5, triangle 0.
  float p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return std::sin(2 * kPi * p);
    case Wave::Square: return p < 0.5f ? 0.6f : -0.6f;
    case Wave::Saw: return 2 * p - 1;
    case Wave::Triangle: return 4 * std::fabs(p - 0.5f) - 1;
  }
  return 0;
}

// A tone gliding from f0 to f1 over its length.
std::vector<float> Tone(Wave w, float f0, float f1, float seconds, float attack, float decay, float gain) {
  std::vector<float> out(Frames(seconds));
  float phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = TimeOf(i);
    float f = f0 + (f1 - f0) * (t / seconds);
    // Phase is summed sample by sample because the frequency moves. Computing it as f * t would
    // make a glide change pitch twice as fast as asked.
    phase += f / kSampleRate;
    out[i] = gain * Envelope(t, attack, decay) * Osc(w, phase);
  }
  return out;
}

// Noise through a one-pole low-pass whose cut-off moves from c0 to c1 (0..1 of the band).
std::vector<float> Hiss(uint32_t seed, float seconds, float c0, float c1, float attack, float decay, float gain) {
  Noise n(seed);
  std::vector<float> out(Frames(seconds));
  float y = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = TimeOf(i);
    float c = c0 + (c1 - c0) * (t / seconds);
    // Moves y the fraction c of the way to the new noise value. With c = 1 the noise passes
    // unchanged; near 0, y hardly follows, which sounds duller and also quieter.
    y += c * (n.Next() - y);
    out[i] = gain * Envelope(t, attack, decay) * y;
  }
  return out;
}

// Adds `part` into `mix` starting at `at` seconds, growing the mix as needed.
void Mix(std::vector<float>& mix, const std::vector<float>& part, float at = 0) {
  size_t start = Frames(at);
  // The mix only ever grows, and the new room is silent before the part is added. A 0.18 s part at
  // 0.08 s stretches a 0.12 s mix to 0.26 s.
  if (mix.size() < start + part.size()) mix.resize(start + part.size(), 0.0f);
  for (size_t i = 0; i < part.size(); ++i) mix[start + i] += part[i];
}

// Scales so the loudest sample sits at `peak`, and fades the last few milliseconds to avoid a click.
std::vector<float> Finish(std::vector<float> s, float peak = 0.8f) {
  float loudest = 0;
  for (float v : s) loudest = std::max(loudest, std::fabs(v));
  // Silence is left alone, since scaling it would divide by zero.
  if (loudest > 0)
    for (float& v : s) v *= peak / loudest;
  // 0.005 s is 110 samples at 22050 Hz; a shorter sound fades over its whole length, and an empty
  // one skips the loop.
  size_t fade = std::min<size_t>(s.size(), Frames(0.005f));
  // i counts back from the end, so the last sample becomes 0 and, with 110 samples, the one 55
  // places before it is halved.
  for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  return s;
}

// Twelve semitones double the frequency: 0 gives 440 Hz, 3 about 523 Hz and -9 about 262 Hz.
float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

// Each pair is semitones from A4 and the seconds until the next note. A note sounds for noteDecay
// longer than that, so it rings on under its successor, with a quieter, shorter sine an octave
// above. For "level_up" the last note starts at 0.27 s and lasts 0.40 s, making 0.67 s in all. The
// result is not scaled; callers pass it to Finish.
std::vector<float> Jingle(const std::vector<std::pair<int, float>>& notes, Wave w, float noteDecay) {
  std::vector<float> mix;
  float at = 0;
  for (auto [semitones, length] : notes) {
    Mix(mix, Tone(w, Note(semitones), Note(semitones), length + noteDecay, 0.005f, noteDecay, 0.5f), at);
    Mix(mix, Tone(Wave::Sine, Note(semitones + 12), Note(semitones + 12), length + noteDecay, 0.005f, noteDecay * 0.6f, 0.2f), at);
    at += length;
  }
  return mix;
}

// pitch scales only the thump, not the noise: 0.85 makes it glide from 102 to 51 Hz.
std::vector<float> Footstep(uint32_t seed, float pitch) {
  std::vector<float> s = Hiss(seed, 0.12f, 0.25f, 0.05f, 0.002f, 0.025f, 1.0f);
  Mix(s, Tone(Wave::Sine, 120 * pitch, 60 * pitch, 0.1f, 0.002f, 0.03f, 0.6f));
  return Finish(s, 0.6f);
}

std::vector<float> Hit(uint32_t seed, float pitch) {
  std::vector<float> s = Hiss(seed, 0.25f, 0.9f, 0.2f, 0.001f, 0.04f, 1.0f);
  Mix(s, Tone(Wave::Triangle, 1800 * pitch, 1500 * pitch, 0.25f, 0.001f, 0.06f, 0.35f));  // the blade's ring
  Mix(s, Tone(Wave::Sine, 160 * pitch, 70 * pitch, 0.15f, 0.001f, 0.04f, 0.7f));          // the thump
  return Finish(s, 0.85f);
}

std::vector<float> Crowd(uint32_t seed, float seconds) {
  // Many voices: band-passed noise swelling, with a few rising "hey" tones.
  std::vector<float> s = Hiss(seed, seconds, 0.15f, 0.3f, seconds * 0.3f, seconds * 0.5f, 1.0f);
  // Seeded differently from the hiss, so the voices are not placed by the same run of numbers.
  Noise n(seed * 7 + 3);
  for (int v = 0; v < 6; ++v) {
    // Maps -1..1 to 0..1, then to the first half of the sound. For the 1.2 s cheer, voices start
    // by 0.6 s and last 0.3 s, so they never lengthen it. The two draws per voice must keep their
    // order for the output to stay the same.
    float at = (n.Next() * 0.5f + 0.5f) * seconds * 0.5f;
    float f = 250 + (n.Next() * 0.5f + 0.5f) * 200;
    Mix(s, Tone(Wave::Saw, f, f * 1.3f, 0.3f, 0.03f, 0.12f, 0.12f), at);
  }
  return Finish(s, 0.7f);
}

// Adds `part` into a loop of fixed length starting at `at` seconds; what runs past the end wraps
// to the beginning, so the loop repeats without a seam.
void MixLoop(std::vector<float>& loop, const std::vector<float>& part, float at) {
  // The loop must not be empty, as its size is the divisor below, and it is never resized.
  size_t start = Frames(at);
  for (size_t i = 0; i < part.size(); ++i) loop[(start + i) % loop.size()] += part[i];
}

// A light, bouncy tune over C, A minor, F, G: bass on the beats, a plucked arpeggio, soft ticks.
std::vector<float> MusicLoop() {
  constexpr float kBeat = 0.5f;  // 120 beats a minute
  // Semitones from A4, root first: the bass takes chord[0] an octave down and the arpeggio plays
  // the notes an octave up.
  const int chords[4][3] = {{-9, -5, -2}, {-12, -9, -5}, {-16, -12, -9}, {-14, -10, -7}};  // C, Am, F, G
  const int melody[16] = {3, 7, 10, 7, 0, 3, 7, 3, -4, 0, 3, 0, -2, 2, 5, 7};
  // Sixteen beats make 8 s. The last beat's parts end at 8 s at the latest, so wrapping only comes
  // into play if a part is made longer.
  std::vector<float> loop(Frames(16 * kBeat), 0.0f);
  for (int bar = 0; bar < 4; ++bar) {
    const int* chord = chords[bar];
    for (int beat = 0; beat < 4; ++beat) {
      float at = static_cast<float>(bar * 4 + beat) * kBeat;
      MixLoop(loop, Tone(Wave::Triangle, Note(chord[0] - 12), Note(chord[0] - 12), kBeat, 0.01f, 0.25f, 0.5f), at);
      for (int k = 0; k < 2; ++k) {
        // Steps through the chord, two notes a beat: notes 0 and 1 on the first beat, 1 and 2 on
        // the second, 2 and 0 on the third.
        int n = chord[(beat + k) % 3] + 12;
        MixLoop(loop, Tone(Wave::Sine, Note(n), Note(n), kBeat * 0.5f, 0.005f, 0.08f, 0.18f), at + k * kBeat * 0.5f);
      }
      MixLoop(loop, Tone(Wave::Square, Note(melody[bar * 4 + beat] + 12), Note(melody[bar * 4 + beat] + 12), kBeat, 0.01f, 0.18f, 0.1f), at);
      // Each beat has its own seed, 200 to 215, so the ticks differ slightly; they fall halfway
      // between beats.
      MixLoop(loop, Hiss(static_cast<uint32_t>(200 + bar * 4 + beat), 0.06f, 0.9f, 0.6f, 0.001f, 0.015f, 0.25f), at + kBeat * 0.5f);
    }
  }
  // Scaled here instead of by Finish, whose fade at the end would be heard as a gap at each
  // repeat.
  float loudest = 0;
  for (float v : loop) loudest = std::max(loudest, std::fabs(v));
  for (float& v : loop) v *= 0.6f / loudest;
  return loop;
}

}  // namespace

std::vector<Sound> GameMusic() { return {{"music_loop", MusicLoop()}}; }

std::vector<Sound> GameSounds() {
  std::vector<Sound> out;
  auto add = [&](std::string name, std::vector<float> samples) { out.push_back({std::move(name), std::move(samples)}); };

  add("footstep_1", Footstep(11, 1.0f));
  add("footstep_2", Footstep(12, 0.85f));
  add("hit_1", Hit(21, 1.0f));
  add("hit_2", Hit(22, 0.8f));
  // The slow 0.12 s attack, together with a filter that opens from 0.05 to 0.6, makes the rush
  // swell and brighten.
  add("swoosh", Finish(Hiss(31, 0.3f, 0.05f, 0.6f, 0.12f, 0.08f, 1.0f), 0.6f));
  {
    std::vector<float> s = Tone(Wave::Sine, Note(3), Note(15), 0.12f, 0.003f, 0.08f, 0.6f);  // "bloop"
    Mix(s, Tone(Wave::Triangle, Note(15), Note(22), 0.18f, 0.003f, 0.1f, 0.4f), 0.08f);
    add("potion", Finish(s, 0.7f));
  }
  {
    std::vector<float> s = Tone(Wave::Square, 300, 90, 0.3f, 0.001f, 0.12f, 0.5f);  // spring
    Mix(s, Hiss(41, 0.3f, 0.6f, 0.1f, 0.001f, 0.05f, 0.8f));
    add("trap", Finish(s, 0.8f));
  }
  {
    std::vector<float> s = Hiss(51, 1.0f, 0.08f, 0.04f, 0.05f, 0.5f, 1.0f);          // grinding
    Mix(s, Tone(Wave::Saw, 55, 48, 1.0f, 0.05f, 0.45f, 0.35f));
    // Starts at 0.75 s and lasts 0.25 s, so it ends together with the grinding.
    Mix(s, Tone(Wave::Sine, 90, 45, 0.25f, 0.002f, 0.08f, 0.8f), 0.75f);             // the stop
    add("gate", Finish(s, 0.8f));
  }
  add("cheer", Crowd(61, 1.2f));
  {
    std::vector<float> s = Tone(Wave::Saw, 110, 70, 0.9f, 0.08f, 0.4f, 0.6f);
    // Two close pitches beat at their difference: 3 Hz at the start, none at about 0.54 s where
    // the glides cross, and 2 Hz at the end.
    Mix(s, Tone(Wave::Saw, 113, 68, 0.9f, 0.08f, 0.4f, 0.5f));                       // beating voices
    Mix(s, Hiss(71, 0.9f, 0.2f, 0.08f, 0.06f, 0.35f, 0.6f));
    add("roar", Finish(s, 0.85f));
  }
  {
    // The boss: lower and longer than a guard's roar, with a growl through it.
    std::vector<float> s = Tone(Wave::Saw, 80, 55, 1.4f, 0.12f, 0.9f, 0.6f);
    Mix(s, Tone(Wave::Saw, 83, 52, 1.4f, 0.12f, 0.9f, 0.5f));
    Mix(s, Tone(Wave::Square, 40, 28, 1.4f, 0.15f, 0.8f, 0.3f));
    Mix(s, Hiss(73, 1.4f, 0.25f, 0.06f, 0.08f, 0.7f, 0.6f));
    // Swings the volume between 0.5 and 1, 23 times a second. It runs before Finish so that the
    // peak is measured on the result.
    for (size_t i = 0; i < s.size(); ++i) s[i] *= 0.75f + 0.25f * std::sin(2 * kPi * 23 * TimeOf(i));
    add("boss_roar", Finish(s, 0.9f));
  }
  add("level_up", Finish(Jingle({{3, 0.09f}, {7, 0.09f}, {10, 0.09f}, {15, 0.25f}}, Wave::Square, 0.15f), 0.7f));
  add("click", Finish(Tone(Wave::Sine, 1400, 900, 0.04f, 0.001f, 0.01f, 0.5f), 0.5f));
  add("win", Finish(Jingle({{0, 0.12f}, {4, 0.12f}, {7, 0.12f}, {12, 0.12f}, {7, 0.1f}, {12, 0.4f}}, Wave::Triangle, 0.2f), 0.7f));
  add("lose", Finish(Jingle({{7, 0.2f}, {6, 0.2f}, {5, 0.2f}, {4, 0.5f}}, Wave::Triangle, 0.3f), 0.6f));
  {
    std::vector<float> s = Tone(Wave::Saw, 220, 330, 0.45f, 0.03f, 0.3f, 0.5f);       // battle shout
    Mix(s, Hiss(81, 0.45f, 0.3f, 0.2f, 0.02f, 0.25f, 0.4f));
    add("shout", Finish(s, 0.8f));
  }
  {
    // The 0.4 s attack takes up more than half of the 0.7 s, so the tone builds as it rises.
    std::vector<float> s = Tone(Wave::Sine, 120, 900, 0.7f, 0.4f, 0.5f, 0.6f);        // power gathering
    Mix(s, Hiss(91, 0.7f, 0.02f, 0.5f, 0.5f, 0.4f, 0.5f));
    add("power_charge", Finish(s, 0.7f));
  }
  {
    std::vector<float> s = Hiss(101, 0.9f, 0.7f, 0.05f, 0.001f, 0.25f, 1.0f);          // blast
    Mix(s, Tone(Wave::Sine, 90, 35, 0.9f, 0.001f, 0.3f, 1.0f));
    add("power_blast", Finish(s, 0.9f));
  }
  {
    std::vector<float> s = Tone(Wave::Saw, 260, 90, 0.6f, 0.01f, 0.3f, 0.5f);          // a falling groan
    Mix(s, Hiss(111, 0.6f, 0.1f, 0.03f, 0.01f, 0.25f, 0.4f));
    add("death", Finish(s, 0.7f));
  }
  add("happy", Finish(Jingle({{12, 0.07f}, {16, 0.07f}, {19, 0.12f}}, Wave::Sine, 0.08f), 0.6f));
  add("charge", Finish(Tone(Wave::Square, 180, 360, 0.35f, 0.02f, 0.2f, 0.5f), 0.6f));
  return out;
}

// Writes a 44-byte header and two bytes a sample, low byte first whatever the machine's own byte
// order. No samples gives just the header.
std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int sampleRate) {
  auto put16 = [](std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v & 0xff));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto put32 = [](std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xff));
  };
  auto tag = [](std::vector<uint8_t>& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
  };
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> b;
  tag(b, "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 - 8 = 36, plus the data.
  put32(b, 36 + dataBytes);
  tag(b, "WAVE");
  tag(b, "fmt ");
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, 1);  // mono
  put32(b, static_cast<uint32_t>(sampleRate));
  // Bytes per second: 22050 samples of 2 bytes make 44100. The next two fields are the bytes per
  // sample frame and the bits per sample.
  put32(b, static_cast<uint32_t>(sampleRate) * 2);
  put16(b, 2);
  put16(b, 16);
  tag(b, "data");
  put32(b, dataBytes);
  for (float v : samples) {
    // Clamping comes first because a louder sample would not fit 16 bits. For example, -0.5
    // becomes -16384, stored as bytes 00 C0.
    float c = std::clamp(v, -1.0f, 1.0f);
    put16(b, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
  }
  return b;
}

}  // namespace soundgen
