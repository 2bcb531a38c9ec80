#pragma once
#include <cstdint>
#include <random>

namespace rescue {

// The one seedable generator of a run; the same seed gives the same run.
class Random {
 public:
  explicit Random(uint64_t seed = 1) : engine_(seed) {}
  void Seed(uint64_t seed) { engine_.seed(seed); }
  // Half-open [min, max); min when max <= min.
  int Range(int min, int max);
  // Closed [min, max].
  float Range(float min, float max);
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace rescue
