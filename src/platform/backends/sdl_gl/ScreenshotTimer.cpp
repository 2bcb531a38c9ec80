/*
 * Keeps the latest game time and how long it has stood still; AfterFrame updates both and names
 * the shot's cause, and DrawsNextFrame reads them before the next frame.
 */
#include "platform/backends/sdl_gl/ScreenshotTimer.h"

#include <cstdio>

namespace rescue::gl {
namespace {

constexpr double kEpsilon = 1e-6;

}  // namespace

bool ScreenshotTimer::DrawsNextFrame() const {
  if (realtime_) return true;
  // For a shot at 10 s, drawing starts at 9.5 s of game time, or after 2.5 s of standing still.
  return gameTime_ + kEpsilon >= at_ - kDrawnSpan || still_ + kEpsilon >= kStillLimit - kDrawnSpan;
}

ScreenshotTimer::Due ScreenshotTimer::AfterFrame(double gameTime, double frameTime) {
  // The first frame counts as movement: a scene may start with time already past zero.
  if (started_ && gameTime <= gameTime_) still_ += frameTime;
  else still_ = 0;
  started_ = true;
  gameTime_ = gameTime;
  // Tested first, so the asked-for time wins when both limits are reached.
  if (gameTime_ + kEpsilon >= at_) return Due::AtTime;
  if (still_ + kEpsilon >= kStillLimit) return Due::TimeStoodStill;
  return Due::NotYet;
}

std::string ScreenshotTimer::StoodStillMessage() const {
  char text[200];
  std::snprintf(text, sizeof text,
                "screenshot: game time stood still at %.2f s (a lesson or the pause page) for %.0f s, short of --at %.2f; "
                "the picture shows that moment",
                gameTime_, kStillLimit, at_);
  return text;
}

}  // namespace rescue::gl
