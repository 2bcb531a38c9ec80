/*
 * Draws the launcher icon pixel by pixel from signed distances and saves it as a PNG in several
 * sizes. For each pixel DrawIcon asks the shape functions how far away their edge is, turns that
 * into coverage and mixes the layer's colour over what is there. Layers go from back to front, so
 * the order of the calls decides what hides what. Shapes use units of the icon's width, which lets
 * WriteIcons call the same drawing for each size.
 */
#include "IconGen.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <system_error>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace icongen {
namespace {

struct Rgb {
  float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Signed distances in icon units (0..1 across, y down), negative inside.
float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// Measures to a box shrunk by r, then takes r off to round the corners. The hypot part counts
// outside the shrunk box, the min part inside it: at the tile's centre it is 0 - 0.28 - 0.18 =
// -0.46.
float RoundedBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
  float qx = std::abs(x - cx) - (hw - r), qy = std::abs(y - cy) - (hh - r);
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

float Segment(float x, float y, float ax, float ay, float bx, float by, float r) {
  float dx = bx - ax, dy = by - ay;
  // Finds the nearest point on the line, held between the two ends, which gives round caps. The
  // ends must differ, or this divides by zero.
  float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(x - (ax + t * dx), y - (ay + t * dy)) - r;
}

// The smaller of two distances joins the shapes, so head and body share one outline.
float Figure(float x, float y, float cx, float headY, float headR, float bodyY, float bodyHw, float bodyHh) {
  return std::min(Circle(x, y, cx, headY, headR), RoundedBox(x, y, cx, bodyY, bodyHw, bodyHh, bodyHw * 0.7f));
}

float Sword(float x, float y) {
  float blade = Segment(x, y, 0.64f, 0.52f, 0.82f, 0.15f, 0.026f);
  float guard = Segment(x, y, 0.60f, 0.45f, 0.73f, 0.51f, 0.022f);
  return std::min(blade, guard);
}

}  // namespace

std::vector<uint8_t> DrawIcon(int size) {
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
  const float pixel = 1.0f / static_cast<float>(size);
  // Coverage of a distance with one pixel of antialiasing.
  auto cover = [pixel](float d) { return std::clamp(0.5f - d / pixel, 0.0f, 1.0f); };
  // At least 1.2 pixels, so small icons keep a visible edge: size 48 gets 0.025, while from 64 up
  // 0.022 applies.
  const float outline = std::max(0.022f, 1.2f * pixel);
  const Rgb ink{0.08f, 0.06f, 0.16f}, ally{0.42f, 0.78f, 1.0f}, hero{1.0f, 0.8f, 0.2f}, steel{0.9f, 0.93f, 1.0f};
  const Rgb cage{0.3f, 0.2f, 0.45f};
  const Rgb top{0.45f, 0.27f, 0.66f}, bottom{0.15f, 0.1f, 0.3f}, glow{1.0f, 0.6f, 0.25f};

  using Shape = std::function<float(float, float)>;
  // An outlined shape: the ink a little wider, then the fill.
  auto outlined = [&](Rgb& c, float x, float y, const Shape& shape, Rgb fill) {
    float d = shape(x, y);
    // Taking the outline off the distance grows the shape by that much; the fill then covers all
    // but the rim.
    c = Mix(c, ink, cover(d - outline));
    c = Mix(c, fill, cover(d));
  };
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      // Samples at the pixel's centre.
      float x = (static_cast<float>(px) + 0.5f) * pixel, y = (static_cast<float>(py) + 0.5f) * pixel;
      float tile = cover(RoundedBox(x, y, 0.5f, 0.5f, 0.46f, 0.46f, 0.18f));
      Rgb c = Mix(top, bottom, y);
      float g = std::clamp(1.0f - std::hypot(x - 0.5f, y - 0.5f) / 0.42f, 0.0f, 1.0f);
      c = Mix(c, glow, 0.9f * g);
      // The cage they broke out of, behind them.
      float bars = 1e9f;
      // Bars and top rail are merged into one distance before mixing, so the see-through colour
      // doesn't darken where they cross.
      for (int i = 0; i < 5; ++i) bars = std::min(bars, Segment(x, y, 0.18f + 0.16f * i, 0.2f, 0.18f + 0.16f * i, 0.8f, 0.018f));
      bars = std::min(bars, Segment(x, y, 0.18f, 0.2f, 0.82f, 0.2f, 0.022f));
      c = Mix(c, cage, 0.8f * cover(bars));
      c = Mix(c, ink, 0.55f * cover(RoundedBox(x, y, 0.5f, 0.84f, 0.36f, 0.045f, 0.045f)));
      auto eyes = [&](float cx, float cy, float apart, float r) {
        c = Mix(c, ink, cover(std::min(Circle(x, y, cx - apart, cy, r), Circle(x, y, cx + apart, cy, r))));
      };
      outlined(c, x, y, [](float x, float y) { return Figure(x, y, 0.26f, 0.42f, 0.075f, 0.64f, 0.1f, 0.14f); }, ally);
      outlined(c, x, y, [](float x, float y) { return Figure(x, y, 0.74f, 0.42f, 0.075f, 0.64f, 0.1f, 0.14f); }, ally);
      eyes(0.26f, 0.42f, 0.025f, 0.013f);
      eyes(0.74f, 0.42f, 0.025f, 0.013f);
      // After the allies and before the hero, whose body covers the part of the sword it overlaps.
      outlined(c, x, y, Sword, steel);
      outlined(c, x, y, [](float x, float y) { return Figure(x, y, 0.5f, 0.33f, 0.095f, 0.6f, 0.13f, 0.19f); }, hero);
      eyes(0.5f, 0.33f, 0.035f, 0.016f);
      uint8_t* p = &pixels[(static_cast<size_t>(py) * size + px) * 4];
      p[0] = static_cast<uint8_t>(std::lround(c.r * 255));
      p[1] = static_cast<uint8_t>(std::lround(c.g * 255));
      p[2] = static_cast<uint8_t>(std::lround(c.b * 255));
      // The tile's shape goes into alpha alone; the colours aren't multiplied by it.
      p[3] = static_cast<uint8_t>(std::lround(tile * 255));
    }
  return pixels;
}

bool WriteIcons(const std::filesystem::path& dir, std::string& error) {
  for (int size : kIconSizes) {
    std::filesystem::path folder = dir / (std::to_string(size) + "x" + std::to_string(size));
    std::error_code ec;
    // A folder that already exists is no error, so icons can be written again over old ones.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      error = "cannot make the folder " + folder.string() + ": " + ec.message();
      return false;
    }
    auto pixels = DrawIcon(size);
    std::filesystem::path file = folder / "rescue-run.png";
    if (!stbi_write_png(file.c_str(), size, size, 4, pixels.data(), size * 4)) {
      error = "cannot write " + file.string();
      return false;
    }
  }
  return true;
}

}  // namespace icongen
