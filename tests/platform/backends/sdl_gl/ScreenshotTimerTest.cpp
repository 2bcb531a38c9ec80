#include <gtest/gtest.h>

#include <functional>

#include "platform/backends/sdl_gl/ScreenshotTimer.h"

using rescue::gl::ScreenshotTimer;

namespace {

struct Outcome {
  ScreenshotTimer::Due due = ScreenshotTimer::Due::NotYet;
  double shotAt = 0;     // frame time (unscaled) when the shot fell due
  int drawn = 0;         // frames drawn before and with the shot
  double firstDrawn = -1;
};

// Steps at 1/60 s; `scale(t)` is the time scale at frame time t (0 stands game time still).
Outcome Simulate(double at, bool realtime, const std::function<double(double)>& scale) {
  ScreenshotTimer timer(at, realtime);
  Outcome o;
  const double dt = 1.0 / 60.0;
  double game = 0;
  for (int frame = 1; frame < 60 * 120; ++frame) {
    double t = frame * dt;
    bool draws = timer.DrawsNextFrame();
    game += dt * scale(t);
    o.due = timer.AfterFrame(game, dt);
    if (draws) {
      ++o.drawn;
      if (o.firstDrawn < 0) o.firstDrawn = t;
    }
    if (o.due != ScreenshotTimer::Due::NotYet) {
      o.shotAt = t;
      return o;
    }
  }
  return o;
}

}  // namespace

TEST(ScreenshotTimer, DrawsOnlyTheLastHalfSecondUnlessRealtime) {
  auto running = [](double) { return 1.0; };
  Outcome fast = Simulate(20, false, running);
  EXPECT_EQ(fast.due, ScreenshotTimer::Due::AtTime);
  EXPECT_NEAR(fast.shotAt, 20, 1.0 / 60);
  EXPECT_NEAR(fast.firstDrawn, 19.5, 1.0 / 30);
  EXPECT_NEAR(fast.drawn, 30, 1);

  Outcome real = Simulate(20, true, running);
  EXPECT_EQ(real.due, ScreenshotTimer::Due::AtTime);
  EXPECT_NEAR(real.shotAt, 20, 1.0 / 60);
  EXPECT_NEAR(real.drawn, 20 * 60, 1);

  // A shot at the very start draws its one frame.
  Outcome first = Simulate(0, false, running);
  EXPECT_EQ(first.due, ScreenshotTimer::Due::AtTime);
  EXPECT_EQ(first.drawn, 1);
}

TEST(ScreenshotTimer, GameTimeThatStandsStillTakesTheShotOfThatMoment) {
  struct Case {
    const char* what;
    std::function<double(double)> scale;
    ScreenshotTimer::Due due;
    double shotAt;
    double drawnFrom;  // the half second before the shot, in game time
  };
  const Case cases[] = {
      // A lesson freezes the game at 4 s and never lets go: the shot is taken 3 s later.
      {"frozen for good", [](double t) { return t < 4 ? 1.0 : 0.0; }, ScreenshotTimer::Due::TimeStoodStill,
       4 + ScreenshotTimer::kStillLimit, 4 + ScreenshotTimer::kStillLimit - 0.5},
      // Frozen from the first frame (the pause page over a level that opened paused).
      {"frozen from the start", [](double) { return 0.0; }, ScreenshotTimer::Due::TimeStoodStill,
       ScreenshotTimer::kStillLimit, ScreenshotTimer::kStillLimit - 0.5},
      // Two short freezes (a lesson the player taps through) never add up to the limit.
      {"short freezes", [](double t) { return (t > 2 && t < 4) || (t > 5 && t < 7) ? 0.0 : 1.0; },
       ScreenshotTimer::Due::AtTime, 10 + 4, 9.5 + 4},
      // Slow motion is not standing still.
      {"slow motion", [](double) { return 0.25; }, ScreenshotTimer::Due::AtTime, 40, 38},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome o = Simulate(10, false, c.scale);
    EXPECT_EQ(o.due, c.due);
    EXPECT_NEAR(o.shotAt, c.shotAt, 2.0 / 60);
    EXPECT_NEAR(o.firstDrawn, c.drawnFrom, 2.0 / 60);
  }
}
