#pragma once
#include "platform/core/Vec2.h"

namespace rescue::gl {

// The logical screen every layout and pointer position is in (portrait, origin bottom-left).
inline constexpr int kLogicalWidth = 828;
inline constexpr int kLogicalHeight = 1600;

// Where the logical screen sits in a window: the largest centred rectangle of its aspect, in the
// drawable (framebuffer pixels, which on a high-density screen outnumber the window's points).
struct Letterbox {
  int x = 0, y = 0;            // bottom-left corner of the view in framebuffer pixels (OpenGL's origin)
  int width = 0, height = 0;
  int windowWidth = 0, windowHeight = 0;  // the drawable's size
  float scale = 1;             // framebuffer pixels per logical pixel
  float pixelsPerPointX = 1, pixelsPerPointY = 1;

  // pointsWidth/Height: the window's size in the units pointer events come in (0: the same as
  // the drawable's).
  static Letterbox Fit(int drawableWidth, int drawableHeight, int pointsWidth = 0, int pointsHeight = 0);
  // A window position (in points from the top-left, as the window system reports them) in logical
  // pixels; false when it falls in the bars.
  bool ToLogical(float windowX, float windowY, Vec2& logical) const;
  // Same, clamped onto the screen (for releases, which must always arrive).
  Vec2 ToLogicalClamped(float windowX, float windowY) const;
};

}  // namespace rescue::gl
