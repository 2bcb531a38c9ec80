/*
 * Turns rects, sprites, partly filled sprites and glyphs into plain triangles, appended to the
 * caller's vector in call order with no shared vertices. Sprites and straight fills go through
 * Quad, while the radial fill and the glyphs write their triangles themselves; all of them end in
 * Vertex, which packs the colour into bytes.
 */
#include "platform/backends/sdl_gl/UiBatch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rescue::gl {
namespace {
uint8_t Byte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
}  // namespace

void UiBatch::Vertex(float x, float y, float u, float v, Color c) {
  out_.push_back({x, y, u, v, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)});
}

// (u0, v0) belongs to the bottom-left corner (x0, y0).
void UiBatch::Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color c) {
  // Nine-slicing leans on this: when two borders meet, the middle cells have no size and drop out
  // here.
  if (c.a <= 0 || x1 <= x0 || y1 <= y0) return;
  Vertex(x0, y0, u0, v0, c);
  Vertex(x1, y0, u1, v0, c);
  Vertex(x1, y1, u1, v1, c);
  Vertex(x0, y0, u0, v0, c);
  Vertex(x1, y1, u1, v1, c);
  Vertex(x0, y1, u0, v1, c);
}

void UiBatch::Sprite(float x, float y, float w, float h, const AtlasRegion& r, Color c) {
  // Atlas rows grow downward, so the sprite's bottom is at v1.
  if (r.border <= 0) {
    Quad(x, y, x + w, y + h, r.u0, r.v1, r.u1, r.v0, c);
    return;
  }
  // The drawn border shrinks to fit: a border of 12 on a 16 by 16 rect becomes 8. bu and bv still
  // span the whole border in the atlas, so corners are squeezed, not cut.
  float b = std::min({float(r.border), w / 2, h / 2});
  float bu = (r.u1 - r.u0) * float(r.border) / float(r.width);
  float bv = (r.v1 - r.v0) * float(r.border) / float(r.height);
  float xs[4] = {x, x + b, x + w - b, x + w};
  float ys[4] = {y, y + b, y + h - b, y + h};
  float us[4] = {r.u0, r.u0 + bu, r.u1 - bu, r.u1};
  float vs[4] = {r.v1, r.v1 - bv, r.v0 + bv, r.v0};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) Quad(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1], c);
}

void UiBatch::Filled(float x, float y, float w, float h, const AtlasRegion& r, Color c, FillKind kind, int origin,
                     bool clockwise, float amount) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount <= 0) return;
  auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
  if (kind == FillKind::Horizontal) {
    // Origin 1 keeps the far end: amount 0.25 gives t0 0.75 and t1 1. The texture is cut at the
    // same fractions, so the picture is uncovered rather than stretched.
    float t0 = origin == 1 ? 1 - amount : 0, t1 = origin == 1 ? 1 : amount;
    Quad(x + w * t0, y, x + w * t1, y + h, lerp(r.u0, r.u1, t0), r.v1, lerp(r.u0, r.u1, t1), r.v0, c);
    return;
  }
  if (kind == FillKind::Vertical) {
    float t0 = origin == 1 ? 1 - amount : 0, t1 = origin == 1 ? 1 : amount;
    Quad(x, y + h * t0, x + w, y + h * t1, r.u0, lerp(r.v1, r.v0, t0), r.u1, lerp(r.v1, r.v0, t1), c);
    return;
  }
  // Radial: a fan around the centre, from the origin direction through `amount` of a turn.
  constexpr float kPi = std::numbers::pi_v<float>;
  const float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
  float start = starts[std::clamp(origin, 0, 3)];
  float sweep = amount * 2 * kPi * (clockwise ? -1.0f : 1.0f);
  // A full turn gets 48 wedges and a quarter turn 12; the smallest fill still gets two.
  int steps = std::max(2, int(std::ceil(amount * 48)));
  float cx = x + w / 2, cy = y + h / 2;
  auto point = [&](float a, float& px, float& py) {
    // Onto the rect's edge, so a full sweep covers the whole sprite.
    float dx = std::cos(a), dy = std::sin(a);
    // Stretches the direction until its longer part is 1: at 45 degrees both 0.707 parts become 1,
    // which is the rect's corner.
    float s = 1 / std::max(std::abs(dx), std::abs(dy));
    px = cx + dx * s * w / 2;
    py = cy + dy * s * h / 2;
  };
  auto uv = [&](float px, float py, float& u, float& v) {
    u = lerp(r.u0, r.u1, (px - x) / w);
    v = lerp(r.v1, r.v0, (py - y) / h);
  };
  float cu, cv;
  uv(cx, cy, cu, cv);
  for (int i = 0; i < steps; ++i) {
    float a0 = start + sweep * float(i) / steps, a1 = start + sweep * float(i + 1) / steps;
    float x0, y0, x1, y1, u0, v0, u1, v1;
    point(a0, x0, y0);
    point(a1, x1, y1);
    uv(x0, y0, u0, v0);
    uv(x1, y1, u1, v1);
    Vertex(cx, cy, cu, cv, c);
    Vertex(x0, y0, u0, v0, c);
    Vertex(x1, y1, u1, v1, c);
  }
}

void UiBatch::Glyphs(const std::vector<GlyphQuad>& glyphs, float alpha) {
  for (auto& g : glyphs) {
    Color c = g.color;
    c.a *= alpha;
    if (c.a <= 0) continue;
    // Emboldened glyphs are drawn twice, the second copy shifted sideways by embolden; others
    // leave after the first. The slant moves only the y1 edge, so the y0 edge stays put.
    for (float dx : {0.0f, g.embolden}) {
      Vertex(g.x0 + dx, g.y0, g.u0, g.v0, c);
      Vertex(g.x1 + dx, g.y0, g.u1, g.v0, c);
      Vertex(g.x1 + dx + g.slant, g.y1, g.u1, g.v1, c);
      Vertex(g.x0 + dx, g.y0, g.u0, g.v0, c);
      Vertex(g.x1 + dx + g.slant, g.y1, g.u1, g.v1, c);
      Vertex(g.x0 + dx + g.slant, g.y1, g.u0, g.v1, c);
      if (g.embolden <= 0) break;
    }
  }
}

}  // namespace rescue::gl
