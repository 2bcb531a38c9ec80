#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rescue {

// Equal to the bit: -0 differs from 0 and a NaN equals itself, so a value that compares the same
// gives the same result downstream. Inlined word by word: poses and shapes are compared for every
// object at every step.
template <class T>
bool SameBits(const T& a, const T& b) {
  constexpr size_t n = sizeof(T);
  static_assert(n % sizeof(uint32_t) == 0, "compared in whole 32-bit words");
  const auto* x = reinterpret_cast<const unsigned char*>(&a);
  const auto* y = reinterpret_cast<const unsigned char*>(&b);
  uint64_t diff = 0;
#pragma GCC unroll 16
  for (size_t i = 0; i + sizeof(uint64_t) <= n; i += sizeof(uint64_t)) {
    uint64_t u, v;
    std::memcpy(&u, x + i, sizeof u);
    std::memcpy(&v, y + i, sizeof v);
    diff |= u ^ v;
  }
  if constexpr (n % sizeof(uint64_t) != 0) {
    uint32_t u, v;
    std::memcpy(&u, x + n - sizeof u, sizeof u);
    std::memcpy(&v, y + n - sizeof v, sizeof v);
    diff |= u ^ v;
  }
  return diff == 0;
}

}  // namespace rescue
