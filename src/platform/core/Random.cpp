/*
 * Turns raw 64-bit draws of the shared engine into int and float ranges; a range with max <= min
 * returns without drawing, so the sequence stays where it was.
 */
#include "platform/core/Random.h"

namespace rescue {

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened before subtracting: from -2000000000 to 2000000000 the span is 4000000000, which
  // overflows an int.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(min + static_cast<int64_t>(engine_() % span));
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  // 24 random bits over [0, 2^24] inclusive gives both ends.
  uint64_t bits = engine_() % ((1u << 24) + 1);
  float t = static_cast<float>(bits) / static_cast<float>(1u << 24);
  float v = min + (max - min) * t;
  return v > max ? max : v;
}

}  // namespace rescue
