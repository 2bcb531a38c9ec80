#pragma once
#include <string>

namespace rescue::gl {

// When a `--screenshot F --at T` run draws and when it takes its picture. The frames before the
// last half second are simulated without drawing (the picture depends only on game state, so the
// same seed gives the same shot in seconds rather than minutes); `realtime` draws every frame.
// Game time that stands still (a lesson, the pause page) past kStillLimit of frame time takes the
// shot of that moment instead of waiting for ever.
class ScreenshotTimer {
 public:
  static constexpr double kDrawnSpan = 0.5;  // seconds drawn before the shot
  static constexpr double kStillLimit = 3.0;  // seconds of standing game time before the shot is taken anyway

  enum class Due { NotYet, AtTime, TimeStoodStill };

  ScreenshotTimer(double at, bool realtime) : at_(at), realtime_(realtime) {}

  // Before a frame: whether that frame is drawn.
  bool DrawsNextFrame() const;
  // After a frame: the game time it reached and the frame's own (unscaled) length.
  Due AfterFrame(double gameTime, double frameTime);

  // What the log says about a shot taken while time stood still.
  std::string StoodStillMessage() const;
  double gameTime() const { return gameTime_; }

 private:
  double at_;
  bool realtime_;
  double gameTime_ = 0;
  double still_ = 0;  // frame time since game time last moved
  bool started_ = false;
};

}  // namespace rescue::gl
