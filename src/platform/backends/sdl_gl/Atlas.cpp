/*
 * Packs many small named pictures into one square RGBA image. Allocate reserves room on shelves,
 * and both the built-in drawings and the PNG files go through it before their pixels are written
 * and their region is stored in named_, where Find looks them up. The built-in sprites are
 * described as signed distance functions, which Cover turns into opacity and the paint helper
 * blends layer by layer. The constructor takes the first spot for a white block, so that region
 * exists before any other.
 */
#include "platform/backends/sdl_gl/Atlas.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <numbers>

#include <stb_image.h>

#include "platform/core/FileReader.h"

namespace rescue::gl {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Channels run from 0 to 1, and the colour is not multiplied by its alpha.
struct Rgba {
  float r, g, b, a;
};

// Coverage of a shape given as a signed distance (negative inside), one pixel of antialiasing.
float Cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// Centre, half width, half height and corner radius. The box is shrunk by r, the distance to that
// smaller box is measured, and r is taken off again, which rounds the corners. For the panel shape
// (half sizes 32, radius 22), the centre gives -10 - 22 = -32, and the corner at (0, 0) gives
// about 31.1 - 22 = 9.1, so it stays empty. The radius should not exceed either half size.
float RoundedBox(float px, float py, float cx, float cy, float hw, float hh, float r) {
  float qx = std::abs(px - cx) - (hw - r), qy = std::abs(py - cy) - (hh - r);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float Circle(float px, float py, float cx, float cy, float r) { return std::hypot(px - cx, py - cy) - r; }

// A stroke with round ends and thickness 2 * r. t is how far along the line the nearest point
// lies, held to 0..1 so that points past an end measure to that end. The two ends must differ, or
// the division is 0 / 0.
float Segment(float px, float py, float ax, float ay, float bx, float by, float r) {
  float dx = bx - ax, dy = by - ay;
  float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy)) - r;
}

// A star's signed distance, good enough for a small icon.
float Star(float px, float py, float cx, float cy, float r) {
  // The quarter turn makes angle 0 point up, as screen y grows downwards.
  float a = std::atan2(py - cy, px - cx) + kPi / 2;
  // Folds the angle into one of five equal wedges, with k running from -pi/5 to pi/5. Adding 10
  // pi, which is 25 whole wedges, keeps the fmod argument positive without moving the points. The
  // edge is farthest out where k is at either limit and nearest where k is 0: with r = 30 the tips
  // reach 25.5 pixels and the notches about 14.
  float k = std::fmod(a + 10 * kPi, 2 * kPi / 5) - kPi / 5;
  float edge = r * (0.55f + 0.45f * std::abs(k) / (kPi / 5));
  return std::hypot(px - cx, py - cy) - edge * 0.85f;
}

// Tells only inside from outside and gives no distance, so Cover yields 1 or 0 and the edge has no
// antialiasing. It cannot be grown for a rim either: taking 3 off, as the hand does, would make
// every pixel count as inside.
float Heart(float px, float py, float cx, float cy, float r) {
  float x = (px - cx) / r, y = (cy - py) / r + 0.25f;
  float v = std::pow(x * x + y * y - 0.5f, 3.0f) - x * x * y * y * y * 0.7f;
  return v < 0 ? -1.0f : 1.0f;
}

// A convex polygon's signed distance, good enough for icons: the largest distance outside any edge
// (points in order around the shape, either way round).
float Polygon(float px, float py, std::initializer_list<std::pair<float, float>> points) {
  std::vector<std::pair<float, float>> p(points);
  float area = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    auto [ax, ay] = p[i];
    auto [bx, by] = p[(i + 1) % p.size()];
    area += ax * by - bx * ay;
  }
  // area is twice the signed area, and its sign tells which way round the points go. Multiplying
  // by it makes the inside negative for both orders.
  float sign = area > 0 ? 1.0f : -1.0f;
  float d = -1e9f;
  for (size_t i = 0; i < p.size(); ++i) {
    auto [ax, ay] = p[i];
    auto [bx, by] = p[(i + 1) % p.size()];
    float ex = bx - ax, ey = by - ay, len = std::hypot(ex, ey);
    // Each edge gives the distance to its endless line, and the largest one wins. Past a corner
    // this is less than the true distance, so a polygon grown by a few pixels keeps pointed
    // corners. Two equal neighbouring points would make len 0.
    d = std::max(d, sign * ((px - ax) * ey - (py - ay) * ex) / len);
  }
  return d;
}

// A ring's arc from angle a0 to a1 (radians, screen y down), with thickness 2 * half.
float Arc(float px, float py, float cx, float cy, float r, float half, float a0, float a1) {
  // atan2 gives -pi..pi, so the angle is raised by whole turns until it is at least a0, and then
  // one comparison with a1 decides. For an arc from -1.2 to 3.6, an angle of -3 becomes 3.28 and
  // lies on the arc, while -2 becomes 4.28 and lies in the gap.
  float a = std::atan2(py - cy, px - cx);
  while (a < a0) a += 2 * kPi;
  if (a <= a1) return std::abs(Circle(px, py, cx, cy, r)) - half;
  // In the gap the nearer end point counts, which gives the arc round ends.
  float e0x = cx + r * std::cos(a0), e0y = cy + r * std::sin(a0);
  float e1x = cx + r * std::cos(a1), e1y = cy + r * std::sin(a1);
  return std::min(std::hypot(px - e0x, py - e0y), std::hypot(px - e1x, py - e1y)) - half;
}

using Layer = std::function<float(float, float)>;  // signed distance at a pixel centre

}  // namespace

Atlas::Atlas(int size) : size_(size), pixels_(size_t(size) * size * 4, 0) {
  // The image starts fully transparent. The block with its gutter takes 6 pixels each way, so size
  // must be at least 6 for this region to exist.
  auto w = Allocate(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) std::fill_n(Pixel(PixelX(*w) + x, PixelY(*w) + y), 4, 255);
  // Sample the middle so filtering never reaches the gutter.
  white_ = *w;
  // Takes 1.5 of the 4 pixels off each side, so the region spans 1.5 to 2.5 within the block, from
  // the centre of one white pixel to the centre of the next.
  float half = 1.5f / size_;
  white_.u0 += half; white_.u1 -= half; white_.v0 += half; white_.v1 -= half;
  named_["white"] = white_;
}

// Fills shelves from left to right and opens a new one below when a row is full. Each picture
// takes a one-pixel gutter on every side, so 64 x 64 uses 66 x 66, and the returned region leaves
// the gutter out. A shelf is as tall as its tallest picture, so pictures of similar height waste
// less when added together. Returns empty when there is no room.
std::optional<AtlasRegion> Atlas::Allocate(int w, int h) {
  // Checked first, because a picture wider than the atlas would not fit on a fresh shelf either.
  if (w + 2 > size_ || h + 2 > size_) return std::nullopt;
  if (shelfX_ + w + 2 > size_) {
    shelfY_ += shelfHeight_;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + 2 > size_) return std::nullopt;
  int x = shelfX_ + 1, y = shelfY_ + 1;
  shelfX_ += w + 2;
  shelfHeight_ = std::max(shelfHeight_, h + 2);
  AtlasRegion r;
  r.u0 = float(x) / size_;
  r.v0 = float(y) / size_;
  r.u1 = float(x + w) / size_;
  r.v1 = float(y + h) / size_;
  r.width = w;
  r.height = h;
  return r;
}

// Looks up by bare name: "icons/coin.png" finds "coin". A leading dot is not taken as the start of
// an extension. As the folder is always cut off, a name stored with one cannot be found here.
// Returns null for an unknown name.
const AtlasRegion* Atlas::Find(std::string_view name) const {
  auto slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  auto dot = name.find_last_of('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  auto it = named_.find(name);
  return it == named_.end() ? nullptr : &it->second;
}

// Shapes use the sprite's own pixels, with the origin at the top left and y down. They are
// combined by arithmetic on distances: min joins two shapes, max with a negated one cuts it out,
// abs(d) - h leaves an outline 2 * h thick, and d - n grows a shape by n pixels. Layers are listed
// from back to front.
void Atlas::DrawBuiltinSprites() {
  // Each sprite is layers of (shape, colour) painted over each other; white shapes take the
  // image's tint, coloured ones keep their colour.
  auto paint = [&](const std::string& name, int w, int h, int border, std::vector<std::pair<Layer, Rgba>> layers) {
    auto region = Allocate(w, h);
    // A sprite that finds no room is skipped without a message, and Find then returns null for its
    // name.
    if (!region) return;
    region->border = border;
    int ox = PixelX(*region), oy = PixelY(*region);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float px = x + 0.5f, py = y + 0.5f;
        Rgba c{0, 0, 0, 0};
        for (auto& [shape, col] : layers) {
          float a = Cover(shape(px, py)) * col.a;
          // Blends the layer over what is there, using colours without premultiplied alpha, hence
          // the division by outA. The potion's highlight has alpha 0.8, so over its opaque body
          // the green becomes 0.8 * 1 + 0.2 * 0.3 = 0.86.
          float outA = a + c.a * (1 - a);
          // Where nothing has been painted yet, the division would be 0 / 0.
          if (outA > 0) {
            c.r = (col.r * a + c.r * c.a * (1 - a)) / outA;
            c.g = (col.g * a + c.g * c.a * (1 - a)) / outA;
            c.b = (col.b * a + c.b * c.a * (1 - a)) / outA;
          }
          // Set last, because the three colour lines still need the old alpha.
          c.a = outA;
        }
        uint8_t* p = Pixel(ox + x, oy + y);
        p[0] = uint8_t(std::lround(c.r * 255));
        p[1] = uint8_t(std::lround(c.g * 255));
        p[2] = uint8_t(std::lround(c.b * 255));
        p[3] = uint8_t(std::lround(c.a * 255));
      }
    named_[name] = *region;
  };
  const Rgba white{1, 1, 1, 1}, shade{0.75f, 0.75f, 0.8f, 1}, dark{0.15f, 0.15f, 0.2f, 1};
  // The border of 24 is larger than the corner radius of 22, so stretching the middle leaves the
  // round corners as they are.
  paint("panel", 64, 64, 24, {{[](float x, float y) { return RoundedBox(x, y, 32, 32, 32, 32, 22); }, white}});
  paint("circle", 128, 128, 0, {{[](float x, float y) { return Circle(x, y, 64, 64, 63); }, white}});
  // The outline covers radii 49 to 63, so its outer edge matches the circle sprite.
  paint("ring", 128, 128, 0, {{[](float x, float y) { return std::abs(Circle(x, y, 64, 64, 56)) - 7; }, white}});
  paint("bubble", 96, 96, 0,
        {{[](float x, float y) { return std::min(RoundedBox(x, y, 48, 40, 46, 38, 18), Segment(x, y, 40, 70, 30, 92, 6)); }, white}});
  paint("potion", 64, 64, 0,
        {{[](float x, float y) { return std::min(Circle(x, y, 32, 40, 20), RoundedBox(x, y, 32, 14, 8, 12, 3)); }, {0.95f, 0.3f, 0.75f, 1}},
         {[](float x, float y) { return RoundedBox(x, y, 32, 6, 10, 4, 2); }, {0.55f, 0.35f, 0.2f, 1}},
         {[](float x, float y) { return Circle(x, y, 24, 34, 5); }, {1, 1, 1, 0.8f}}});
  paint("band", 64, 64, 0,
        {{[](float x, float y) { return std::min(Circle(x, y, 20, 22, 9), RoundedBox(x, y, 20, 46, 13, 14, 8)); }, shade},
         {[](float x, float y) { return std::min(Circle(x, y, 44, 22, 9), RoundedBox(x, y, 44, 46, 13, 14, 8)); }, shade},
         {[](float x, float y) { return std::min(Circle(x, y, 32, 18, 11), RoundedBox(x, y, 32, 46, 15, 17, 9)); }, white}});
  paint("pause", 64, 64, 0,
        {{[](float x, float y) { return std::min(RoundedBox(x, y, 22, 32, 7, 22, 3), RoundedBox(x, y, 42, 32, 7, 22, 3)); }, white}});
  paint("superpower", 64, 64, 0,
        {{[](float x, float y) {
            // A lightning bolt: two slanted strokes.
            return std::min(Segment(x, y, 38, 4, 22, 34, 6), std::min(Segment(x, y, 22, 34, 42, 30, 6), Segment(x, y, 42, 30, 26, 60, 6)));
          }, {1, 0.85f, 0.2f, 1}}});
  paint("arrow", 64, 64, 0,
        {{[](float x, float y) { return std::min(Segment(x, y, 32, 58, 32, 14, 7), std::min(Segment(x, y, 32, 8, 14, 28, 7), Segment(x, y, 32, 8, 50, 28, 7))); }, white}});
  const Rgba gold{1, 0.8f, 0.2f, 1}, deepGold{0.9f, 0.55f, 0.1f, 1};
  paint("play", 64, 64, 0, {{[](float x, float y) { return Polygon(x, y, {{20, 10}, {54, 32}, {20, 54}}) - 3; }, white}});
  paint("settings", 64, 64, 0,
        {{[](float x, float y) {
            float a = std::atan2(y - 32, x - 32);
            // The clamped cosine makes eight teeth with flat tops, with the edge at radius 28 on a
            // tooth and 16 between teeth. The max on the next line cuts a hole of radius 9.
            float edge = 22 + 6 * std::clamp(std::cos(8 * a) * 3, -1.0f, 1.0f);
            return std::max(std::hypot(x - 32, y - 32) - edge, -(std::hypot(x - 32, y - 32) - 9));
          }, white}});
  paint("sound", 64, 64, 0,
        {{[](float x, float y) {
            float body = std::min(RoundedBox(x, y, 16, 32, 6, 9, 2), Polygon(x, y, {{20, 23}, {34, 10}, {34, 54}, {20, 41}}));
            // Angle 0 points right, so both arcs open away from the speaker.
            float waves = std::min(Arc(x, y, 32, 32, 12, 3, -0.8f, 0.8f), Arc(x, y, 32, 32, 22, 3, -0.9f, 0.9f));
            return std::min(body, waves);
          }, white}});
  paint("music", 64, 64, 0,
        {{[](float x, float y) {
            float heads = std::min(Circle(x, y, 20, 48, 8), Circle(x, y, 44, 42, 8));
            float stems = std::min(Segment(x, y, 27, 48, 27, 14, 3), Segment(x, y, 51, 42, 51, 8, 3));
            return std::min(heads, std::min(stems, Segment(x, y, 27, 14, 51, 8, 5)));
          }, white}});
  // The gold face sits 2 pixels higher and is 3 smaller in radius than the disc behind it, which
  // leaves a rim of 1 pixel at the top and 5 at the bottom.
  paint("coin", 64, 64, 0,
        {{[](float x, float y) { return Circle(x, y, 32, 32, 29); }, deepGold},
         {[](float x, float y) { return Circle(x, y, 32, 30, 26); }, gold},
         {[](float x, float y) { return std::abs(Circle(x, y, 32, 30, 18)) - 2.5f; }, deepGold},
         {[](float x, float y) { return Segment(x, y, 22, 18, 28, 14, 3); }, {1, 1, 0.85f, 0.9f}}});
  paint("replay", 64, 64, 0,
        {{[](float x, float y) {
            // Angles grow clockwise on screen, so the arc runs from the upper right, through the
            // bottom, to the left. The arrowhead sits on its starting end.
            return std::min(Arc(x, y, 32, 34, 19, 5, -1.2f, 3.6f), Polygon(x, y, {{34, 2}, {50, 16}, {32, 26}}) - 1);
          }, white}});
  paint("next", 64, 64, 0,
        {{[](float x, float y) {
            return std::min(Segment(x, y, 10, 32, 48, 32, 6), std::min(Segment(x, y, 52, 32, 34, 14, 6), Segment(x, y, 52, 32, 34, 50, 6)));
          }, white}});
  paint("back", 64, 64, 0,
        {{[](float x, float y) {
            return std::min(Segment(x, y, 54, 32, 16, 32, 6), std::min(Segment(x, y, 12, 32, 30, 14, 6), Segment(x, y, 12, 32, 30, 50, 6)));
          }, white}});
  paint("skull", 64, 64, 0,
        {{[](float x, float y) { return std::min(Circle(x, y, 32, 28, 22), RoundedBox(x, y, 32, 46, 13, 12, 4)); }, white},
         {[](float x, float y) { return std::min(Circle(x, y, 23, 30, 6), Circle(x, y, 41, 30, 6)); }, dark},
         {[](float x, float y) { return std::min(Segment(x, y, 27, 50, 27, 56, 1.5f), std::min(Segment(x, y, 32, 50, 32, 56, 1.5f), Segment(x, y, 37, 50, 37, 56, 1.5f))); }, dark}});
  // A button face with a darker lip along its bottom edge, nine-sliced; white takes the tint.
  paint("button", 64, 64, 24,
        {{[](float x, float y) { return RoundedBox(x, y, 32, 32, 32, 32, 20); }, shade},
         {[](float x, float y) { return RoundedBox(x, y, 32, 28, 31, 27, 19); }, white}});
  // A soft halo: the edge fades over 12 pixels.
  paint("glow", 64, 64, 0, {{[](float x, float y) { return (std::hypot(x - 32, y - 32) - 18) / 12; }, white}});
  // A pointing hand for the tutorials: index finger up, the others curled, a dark rim so it reads on
  // any background.
  auto hand = [](float x, float y) {
    float palm = RoundedBox(x, y, 34, 45, 14, 13, 7);
    float index = Segment(x, y, 28, 9, 28, 36, 6);
    float curled = std::min(Segment(x, y, 35, 31, 35, 37, 5), std::min(Segment(x, y, 41, 32, 41, 38, 5),
                                                                        Segment(x, y, 47, 34, 47, 40, 4.5f)));
    float thumb = Segment(x, y, 21, 46, 13, 36, 5);
    return std::min(std::min(palm, index), std::min(curled, thumb));
  };
  // The same shape grown by 3 lies behind the white one and shows as the rim. The fingertip starts
  // at y = 9 - 6 = 3, so the rim just reaches the top of the sprite.
  paint("hand", 64, 64, 0, {{[hand](float x, float y) { return hand(x, y) - 3; }, dark}, {hand, white}});
  // The keyboard and controller hints: a key cap with its lip (a caption goes on its face), the
  // same cap with an up arrow, a round face button (its letter is a caption), and the focus ring
  // over a chosen button, nine-sliced.
  auto cap = [](float x, float y) { return RoundedBox(x, y, 32, 32, 30, 30, 12); };
  // The face spans y 5 to 51 and the cap 2 to 62, so 3 pixels of cap show above it and 11 below,
  // which forms the lip.
  auto face = [](float x, float y) { return RoundedBox(x, y, 32, 28, 25, 23, 9); };
  paint("key", 64, 64, 0, {{[cap](float x, float y) { return cap(x, y) - 1; }, dark}, {cap, shade}, {face, white}});
  paint("key_up", 64, 64, 0,
        {{[cap](float x, float y) { return cap(x, y) - 1; }, dark}, {cap, shade}, {face, white},
         {[](float x, float y) {
            return std::min(Segment(x, y, 32, 42, 32, 16, 3.5f), std::min(Segment(x, y, 32, 14, 22, 25, 3.5f), Segment(x, y, 32, 14, 42, 25, 3.5f)));
          }, dark}});
  paint("pad_button", 64, 64, 0,
        {{[](float x, float y) { return Circle(x, y, 32, 32, 30); }, dark},
         {[](float x, float y) { return Circle(x, y, 32, 31, 26); }, white},
         {[](float x, float y) { return Circle(x, y, 28, 25, 9); }, {1, 1, 1, 0.35f}}});
  // The outline lies 25.5 to 32.5 pixels from the centre, so its straight sides fall within the
  // border of 24 and keep their thickness when stretched.
  paint("focus", 64, 64, 24, {{[](float x, float y) { return std::abs(RoundedBox(x, y, 32, 32, 29, 29, 20)) - 3.5f; }, white}});
  paint("star", 64, 64, 0, {{[](float x, float y) { return Star(x, y, 32, 34, 30); }, {1, 0.85f, 0.2f, 1}}});
  paint("heart", 64, 64, 0, {{[](float x, float y) { return Heart(x, y, 32, 32, 26); }, {0.95f, 0.2f, 0.3f, 1}}});
  // The emote icons in a 64 x 64 box; each is also drawn on a speech bubble with room for a caption.
  auto blades = [](float x, float y) { return std::min(Segment(x, y, 54, 8, 22, 40, 3.5f), Segment(x, y, 10, 8, 42, 40, 3.5f)); };
  auto hilts = [](float x, float y) {
    float guards = std::min(Segment(x, y, 15, 34, 29, 48, 3), Segment(x, y, 35, 48, 49, 34, 3));
    float grips = std::min(Segment(x, y, 22, 41, 12, 51, 3), Segment(x, y, 42, 41, 52, 51, 3));
    return std::min(std::min(guards, grips), std::min(Circle(x, y, 10, 53, 4), Circle(x, y, 54, 53, 4)));
  };
  auto swords = [blades, hilts](float x, float y) { return std::min(blades(x, y), hilts(x, y)); };
  // Each icon is painted twice below, alone and on a bubble. In "happy" the 100 added above y = 38
  // pushes those points far outside, so only the lower part of the ring is left as a smile.
  std::vector<std::pair<std::string, std::vector<std::pair<Layer, Rgba>>>> emotes = {
      {"charge",
       {{[](float x, float y) { return Segment(x, y, 10, 54, 46, 18, 6); }, dark},
        {[](float x, float y) { return std::min(Segment(x, y, 46, 18, 30, 18, 5), Segment(x, y, 46, 18, 46, 34, 5)); }, dark}}},
      // Two crossed swords, points up: steel blades and gold hilts on a dark rim.
      {"attack",
       {{[swords](float x, float y) { return swords(x, y) - 3; }, dark},
        {blades, {0.86f, 0.89f, 0.95f, 1}},
        {hilts, {0.95f, 0.68f, 0.18f, 1}}}},
      // A call for help: a white "!" on a red disc with a dark rim.
      {"help",
       {{[](float x, float y) { return Circle(x, y, 32, 32, 30); }, dark},
        {[](float x, float y) { return Circle(x, y, 32, 32, 27); }, {0.9f, 0.2f, 0.18f, 1}},
        {[](float x, float y) { return std::min(Segment(x, y, 32, 14, 32, 35, 5.5f), Circle(x, y, 32, 47, 5.5f)); }, white}}},
      {"happy",
       {{[](float x, float y) { return Circle(x, y, 32, 32, 28); }, {1, 0.85f, 0.2f, 1}},
        {[](float x, float y) { return std::min(Circle(x, y, 22, 24, 4), Circle(x, y, 42, 24, 4)); }, dark},
        {[](float x, float y) { return std::abs(Circle(x, y, 32, 32, 16)) - 3 + (y < 38 ? 100.0f : 0.0f); }, dark}}},
  };
  // The bubble: a dark rim around a white body with a tail at the bottom left, the icon on its left
  // and the right part left clear for the caption.
  auto body = [](float x, float y) { return std::min(RoundedBox(x, y, 96, 40, 90, 34, 20), Segment(x, y, 46, 70, 34, 90, 5)); };
  for (auto& [kind, icon] : emotes) {
    // paint takes its layers by value, so icon is still whole for the bubble.
    paint("emote_" + kind, 64, 64, 0, icon);
    std::vector<std::pair<Layer, Rgba>> bubble = {{[body](float x, float y) { return body(x, y) - 4; }, {0.12f, 0.12f, 0.16f, 1}},
                                                  {body, white}};
    // The icon at 0.9 size, centred on the bubble's left part.
    constexpr float kScale = 0.9f, kX = 48 - 32 * kScale, kY = 40 - 32 * kScale;
    // Maps a bubble pixel back into the icon's box: kX is 19.2 and kY 11.2, so (48, 40) lands on
    // the icon's centre (32, 32). The result is multiplied by kScale to turn it back into bubble
    // pixels, which keeps the antialiased edge one pixel wide. These layers come after the body so
    // that they lie on top of it.
    for (auto& [shape, colour] : icon)
      bubble.emplace_back([shape](float x, float y) { return shape((x - kX) / kScale, (y - kY) / kScale) * kScale; }, colour);
    paint("bubble_" + kind, 192, 96, 0, bubble);
  }
}

// Reads, measures, decodes, reserves room and copies, in that order. A failure at any step fills
// error, returns false and leaves named_ as it was. A name already in use, even a built-in one,
// moves to the new region, while the old pixels keep their room.
bool Atlas::AddPng(const std::string& name, const std::string& file, std::string& error) {
  auto bytes = ReadWholeFile(file, FileKind::Sprite, file);
  if (!bytes.ok()) {
    error = bytes.error();
    return false;
  }
  const auto* encoded = reinterpret_cast<const stbi_uc*>(bytes.value().data());
  const int length = static_cast<int>(bytes.value().size());
  int w = 0, h = 0, n = 0;
  // A small file may claim a huge picture: look at its size before decoding it.
  if (stbi_info_from_memory(encoded, length, &w, &h, &n) && (w > size_ || h > size_)) {
    error = file + ": " + std::to_string(w) + " x " + std::to_string(h) + " pixels is larger than the sprite atlas";
    return false;
  }
  // The final 4 asks for RGBA whatever the file holds, so each row below is w * 4 bytes. If the
  // size check could not read the header, the failure is reported here.
  unsigned char* data = stbi_load_from_memory(encoded, length, &w, &h, &n, 4);
  if (!data) {
    error = file + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot read");
    return false;
  }
  auto region = Allocate(w, h);
  // This can fail for a picture that passed the size check, because the gutter needs two more
  // pixels each way or the shelves are full. The decoded pixels must be freed on this path too.
  if (!region) {
    stbi_image_free(data);
    error = file + ": no room left in the sprite atlas";
    return false;
  }
  int ox = PixelX(*region), oy = PixelY(*region);
  // Copies row by row, since rows in the atlas are size_ pixels apart and those in the picture
  // only w.
  for (int y = 0; y < h; ++y) std::copy_n(data + size_t(y) * w * 4, size_t(w) * 4, Pixel(ox, oy + y));
  stbi_image_free(data);
  named_[name] = *region;
  dirty = true;
  return true;
}

}  // namespace rescue::gl
