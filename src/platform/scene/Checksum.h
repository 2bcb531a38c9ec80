#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

namespace rescue {

// 16 hex digits, as probes and outcome lines print a checksum.
inline std::string ChecksumHex(uint64_t v) {
  static const char* kDigits = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 0; i < 16; ++i) out[15 - i] = kDigits[(v >> (4 * i)) & 0xf];
  return out;
}

// A running 64-bit hash (FNV-1a) of a world's state, so two runs can be compared frame by frame.
// Floats go in by their bits: the same run gives the same bits, and any drift shows.
class Checksum {
 public:
  void Bytes(const void* data, size_t size) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
      hash_ ^= p[i];
      hash_ *= 0x100000001b3ULL;
    }
  }
  void Add(uint64_t v) { Bytes(&v, sizeof v); }
  void Add(int v) { Add(static_cast<uint64_t>(static_cast<int64_t>(v))); }
  void Add(bool v) { Add(static_cast<uint64_t>(v)); }
  void Add(float v) {
    if (v == 0) v = 0;  // -0 and +0 are one state
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Add(static_cast<uint64_t>(bits));
  }
  void Add(double v) { Add(static_cast<float>(v)); }
  void Add(Vec3 v) { Add(v.x), Add(v.y), Add(v.z); }
  void Add(Quat q) { Add(q.x), Add(q.y), Add(q.z), Add(q.w); }
  void Add(std::string_view s) {
    Add(static_cast<uint64_t>(s.size()));
    Bytes(s.data(), s.size());
  }
  void Add(const char* s) { Add(std::string_view(s)); }

  uint64_t value() const { return hash_; }
  std::string Hex() const { return ChecksumHex(hash_); }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ULL;
};

}  // namespace rescue
