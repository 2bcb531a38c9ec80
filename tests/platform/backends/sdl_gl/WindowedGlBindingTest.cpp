// How the window's GL context is bound on X11: EGL first, GLX when there is no EGL, and the
// player's own choice kept even when it cannot be met.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/backends/sdl_gl/Atlas.h"
#include "platform/backends/sdl_gl/GlRenderer.h"
#include "platform/backends/sdl_gl/SdlWindow.h"
#include "support/ScopedEnv.h"
#include "HeldVideoSuite.h"

using namespace rescue;
using namespace rescue::gl;
using rescue::test::ScopedEnv;

namespace {

constexpr int kW = 207, kH = 400;
constexpr const char* kNoEgl = "/no/such/libEGL.so.1";

class WindowedGlBinding : public test::HeldVideoSuite {};

// The middle pixel of a frame drawn with the given sky.
std::vector<int> DrawnSky(SdlWindow& window, Color sky) {
  Atlas atlas{64};
  GlRenderer renderer;
  if (!renderer.Init(atlas).ok()) return {};
  FrameScene scene;
  scene.skyColor = sky;
  renderer.Render(scene, window.letterbox());
  std::vector<uint8_t> rgb = renderer.ReadPixels(kW, kH);
  const size_t at = (size_t(kH / 2) * kW + kW / 2) * 3;
  return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

TEST_F(WindowedGlBinding, WithoutEglTheWindowDrawsThroughGlx) {
  ScopedEnv chosen("SDL_VIDEO_X11_FORCE_EGL", std::nullopt);
  ScopedEnv egl("SDL_VIDEO_EGL_DRIVER", kNoEgl);
  SdlWindow window;
  Status opened = window.Open("no EGL", kW, kH, false, false);
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(DrawnSky(window, Color{0, 0, 1}), (std::vector<int>{0, 0, 255}));
}

TEST_F(WindowedGlBinding, EglAskedForByThePlayerIsKeptAndItsAbsenceSaid) {
  ScopedEnv chosen("SDL_VIDEO_X11_FORCE_EGL", "1");
  ScopedEnv egl("SDL_VIDEO_EGL_DRIVER", kNoEgl);
  SdlWindow window;
  Status opened = window.Open("EGL or nothing", kW, kH, false, false);
  ASSERT_FALSE(opened.ok());
  EXPECT_THAT(opened.error(), testing::HasSubstr("EGL"));
  EXPECT_EQ(window.handle(), nullptr);
}

}  // namespace
