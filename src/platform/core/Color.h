/*
 * Carries a four-channel float colour with named presets, all usable in constant expressions.
 */
#pragma once

namespace rescue {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  constexpr Color() = default;
  // Channels are stored as given, without clamping; omitting alpha gives 1.
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  // Compares floats exactly, so Clear() and Black() differ by alpha alone.
  constexpr bool operator==(const Color&) const = default;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace rescue
