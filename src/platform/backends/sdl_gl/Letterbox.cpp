/*
 * Fits the logical screen into a window and maps pointer positions back into it, undoing the point
 * scale, the top-left origin and the bars.
 */
#include "platform/backends/sdl_gl/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace rescue::gl {

Letterbox Letterbox::Fit(int w, int h, int pointsW, int pointsH) {
  Letterbox l;
  if (pointsW > 0 && pointsH > 0 && w > 0 && h > 0) {
    l.pixelsPerPointX = float(w) / float(pointsW);
    l.pixelsPerPointY = float(h) / float(pointsH);
  }
  l.windowWidth = std::max(w, 1);
  l.windowHeight = std::max(h, 1);
  // The tighter axis decides: a 1656 x 1600 window gives min(2, 1) = 1, so the view is 828 wide
  // with 414-pixel bars at the sides.
  l.scale = std::min(float(l.windowWidth) / kLogicalWidth, float(l.windowHeight) / kLogicalHeight);
  l.width = std::max(1, int(std::lround(kLogicalWidth * l.scale)));
  l.height = std::max(1, int(std::lround(kLogicalHeight * l.scale)));
  // Rounding could otherwise exceed the drawable by a pixel and make the offsets negative.
  l.width = std::min(l.width, l.windowWidth);
  l.height = std::min(l.height, l.windowHeight);
  l.x = (l.windowWidth - l.width) / 2;
  l.y = (l.windowHeight - l.height) / 2;
  return l;
}

Vec2 Letterbox::ToLogicalClamped(float px, float py) const {
  float wx = px * pixelsPerPointX, wy = py * pixelsPerPointY;
  float fromBottom = float(windowHeight) - wy;
  float lx = (wx - float(x)) / float(width) * kLogicalWidth;
  float ly = (fromBottom - float(y)) / float(height) * kLogicalHeight;
  return {std::clamp(lx, 0.0f, float(kLogicalWidth)), std::clamp(ly, 0.0f, float(kLogicalHeight))};
}

bool Letterbox::ToLogical(float px, float py, Vec2& logical) const {
  float wx = px * pixelsPerPointX, wy = py * pixelsPerPointY;
  float fromBottom = float(windowHeight) - wy;
  // Tested before clamping, which would hide a miss; edges count as inside, and logical stays
  // untouched on false.
  if (wx < float(x) || wx > float(x + width) || fromBottom < float(y) || fromBottom > float(y + height))
    return false;
  logical = ToLogicalClamped(px, py);
  return true;
}

}  // namespace rescue::gl
