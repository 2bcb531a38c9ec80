// The render thread under a real window: the picture read is of the frame it was asked with even
// while frames overlap, what is handed over travels with the frame, and stopping gives the context
// back.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/backends/sdl_gl/Atlas.h"
#include "platform/backends/sdl_gl/GlRenderer.h"
#include "platform/backends/sdl_gl/RenderThread.h"
#include "platform/backends/sdl_gl/SdlWindow.h"
#include "platform/backends/sdl_gl/UiBatch.h"
#include "HeldVideoSuite.h"

using namespace rescue;
using namespace rescue::gl;

namespace {

constexpr int kW = 207, kH = 400;  // a quarter of the logical screen, no bars

class WindowedRenderThread : public test::HeldVideoSuite {
 protected:
  void SetUp() override {
    HeldVideoSuite::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(window.Open("render thread", kW, kH, false, false).ok());
    renderer = std::make_unique<GlRenderer>();
    ASSERT_TRUE(renderer->Init(atlas).ok());
    atlas.dirty = false;
    thread = std::make_unique<RenderThread>(window, *renderer);
    Status up = thread->Start();
    ASSERT_TRUE(up.ok()) << up.error();
  }
  void TearDown() override {
    thread.reset();
    renderer.reset();
  }

  static FrameScene Sky(Color c) {
    FrameScene s;
    s.skyColor = c;
    return s;
  }
  static std::array<int, 3> Middle(const std::vector<uint8_t>& rgb) {
    const size_t at = (size_t(kH / 2) * kW + kW / 2) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
  }

  SdlWindow window;
  Atlas atlas{64};
  std::unique_ptr<GlRenderer> renderer;
  std::unique_ptr<RenderThread> thread;
};

TEST_F(WindowedRenderThread, ThePictureIsOfTheFrameItWasAskedWithWhileFramesOverlap) {
  const Letterbox view = window.letterbox();
  const std::array<Color, 4> skies{Color{1, 0, 0}, Color{0, 1, 0}, Color{0, 0, 1}, Color{1, 1, 0}};
  FrameScene scene;
  for (size_t i = 0; i < skies.size(); ++i) {
    scene.skyColor = skies[i];
    scene.cameraPosition = {float(i), 2, -5};
    scene.meshes.push_back(MeshInstance{Shape::Box, Mat4::Identity(), Color::White(), kCastsShadow});
    ASSERT_TRUE(thread->Submit(scene, view, atlas, /*readPixels=*/i == 1).ok());
    // The builder goes on from this frame's camera and light, with no mesh of an older frame left.
    EXPECT_TRUE(scene.meshes.empty());
    EXPECT_EQ(scene.cameraPosition.x, float(i));
    EXPECT_EQ(scene.skyColor.b, skies[i].b);
  }
  Result<std::vector<uint8_t>> picture = thread->TakePixels();
  ASSERT_TRUE(picture.ok()) << picture.error();
  ASSERT_EQ(picture->size(), size_t(kW) * kH * 3);
  EXPECT_EQ(Middle(*picture), (std::array<int, 3>{0, 255, 0}));
  // Taken once: a second picture is asked for again, not handed out stale.
  EXPECT_FALSE(thread->TakePixels().ok());
  thread->WaitIdle();
  EXPECT_EQ(thread->times().frames, 4);
  EXPECT_TRUE(thread->TakeProblems().empty());
}

// Sprites added while building reach the texture with the frame that first uses them.
TEST_F(WindowedRenderThread, AChangedAtlasTravelsWithTheFrame) {
  for (int y = 0; y < atlas.size(); ++y)
    for (int x = 0; x < atlas.size(); ++x) {
      uint8_t* p = atlas.Pixel(x, y);
      p[0] = 255, p[1] = 0, p[2] = 255, p[3] = 255;
    }
  atlas.dirty = true;
  FrameScene scene = Sky({0, 0, 0});
  UiLayer layer;
  const AtlasRegion& w = atlas.white();
  UiBatch(layer.vertices).Quad(0, 0, float(kLogicalWidth), float(kLogicalHeight), w.u0, w.v0, w.u1, w.v1, Color::White());
  scene.screenCanvases.push_back(layer);
  ASSERT_TRUE(thread->Submit(scene, window.letterbox(), atlas, true).ok());
  EXPECT_FALSE(atlas.dirty);
  Result<std::vector<uint8_t>> picture = thread->TakePixels();
  ASSERT_TRUE(picture.ok()) << picture.error();
  EXPECT_EQ(Middle(*picture), (std::array<int, 3>{255, 0, 255}));
}

// Stopping right after a hand-over still draws that frame, and the context is this thread's again
// (the renderer frees its GL objects here).
TEST_F(WindowedRenderThread, StopDrawsWhatIsLeftAndGivesTheContextBack) {
  EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
  FrameScene scene = Sky({0, 0, 1});
  ASSERT_TRUE(thread->Submit(scene, window.letterbox(), atlas, true).ok());
  thread->Stop();
  thread->Stop();
  Result<std::vector<uint8_t>> picture = thread->TakePixels();
  ASSERT_TRUE(picture.ok()) << picture.error();
  EXPECT_EQ(Middle(*picture), (std::array<int, 3>{0, 0, 255}));
  EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
  renderer->Render(Sky({1, 0, 0}), window.letterbox());
  EXPECT_EQ(Middle(renderer->ReadPixels(kW, kH)), (std::array<int, 3>{255, 0, 0}));
  // A stopped thread takes no more frames, and says so.
  EXPECT_FALSE(thread->Submit(scene, window.letterbox(), atlas, false).ok());
}

// A driver that keeps the context on its first thread: the frames are drawn as they are handed
// over, on the caller's thread, and pictures and stops behave as on the render thread.
TEST_F(WindowedRenderThread, OnTheCallersThreadEachFrameIsDrawnAsItIsHandedOver) {
  thread.reset();  // the context is this thread's again
  RenderThread onCaller(window, *renderer);
  onCaller.StartOnCaller();
  FrameScene scene = Sky({0, 1, 0});
  ASSERT_TRUE(onCaller.Submit(scene, window.letterbox(), atlas, /*readPixels=*/true).ok());
  scene.skyColor = Color{1, 0, 0};
  ASSERT_TRUE(onCaller.Submit(scene, window.letterbox(), atlas, false).ok());
  Result<std::vector<uint8_t>> picture = onCaller.TakePixels();
  ASSERT_TRUE(picture.ok()) << picture.error();
  EXPECT_EQ(Middle(*picture), (std::array<int, 3>{0, 255, 0}));
  EXPECT_EQ(onCaller.times().frames, 2);
  onCaller.Stop();
  EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
  EXPECT_FALSE(onCaller.Submit(scene, window.letterbox(), atlas, false).ok());
}

}  // namespace
