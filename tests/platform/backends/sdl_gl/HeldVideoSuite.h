#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace rescue::test {

// A windowed suite. The video system, and with it the display connection, is held for the whole
// suite: each test's window closing would otherwise leave the virtual server without a client, and
// a server that resets then can refuse the next test's connection. Without a display each test is
// skipped; a suite's own SetUp calls this one first and returns when IsSkipped().
class HeldVideoSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (HasDisplay()) heldVideo = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  static void TearDownTestSuite() {
    if (heldVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    heldVideo = false;
  }
  void SetUp() override {
    if (!HasDisplay()) GTEST_SKIP() << "no X display; the windowed tests run under xvfb-run from CTest";
  }

 private:
  static bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
  }
  static inline bool heldVideo = false;
};

}  // namespace rescue::test
