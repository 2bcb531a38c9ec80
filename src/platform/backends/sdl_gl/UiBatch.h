#pragma once
#include <vector>

#include "platform/backends/sdl_gl/Atlas.h"
#include "platform/backends/sdl_gl/Font.h"
#include "platform/backends/sdl_gl/FrameScene.h"

namespace rescue::gl {

enum class FillKind { Horizontal, Vertical, Radial };

// Builds the triangles of one canvas.
class UiBatch {
 public:
  explicit UiBatch(std::vector<UiVertex>& out) : out_(out) {}

  void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color c);
  // A sprite stretched over the rect; nine-sliced when the sprite has a border.
  void Sprite(float x, float y, float w, float h, const AtlasRegion& r, Color c);
  // Part of a sprite: `amount` of it along the fill kind. Horizontal origin 0 fills from the left,
  // 1 from the right; vertical 0 from the bottom, 1 from the top; radial starts at origin 0 bottom,
  // 1 right, 2 top, 3 left and sweeps clockwise or not.
  void Filled(float x, float y, float w, float h, const AtlasRegion& r, Color c, FillKind kind, int origin,
              bool clockwise, float amount);
  void Glyphs(const std::vector<GlyphQuad>& glyphs, float alpha);

 private:
  void Vertex(float x, float y, float u, float v, Color c);
  std::vector<UiVertex>& out_;
};

}  // namespace rescue::gl
