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
  // The next number the generator would give, without taking it: two generators that agree
  // here are, for all a run can tell, in the same state.
  uint64_t Fingerprint() const {
    std::mt19937_64 copy = engine_;
    return copy();
  }

 private:
  std::mt19937_64 engine_;
};

}  // namespace rescue
