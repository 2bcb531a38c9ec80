#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/backends/sdl_gl/FrameBuilder.h"
#include "platform/backends/sdl_gl/FrameScene.h"
#include "platform/core/Result.h"
#include "platform/rendering/RenderBackend.h"

namespace rescue::gl {

class Atlas;
class GlRenderer;
class SdlWindow;

// Wall-clock cost of the frames drawn so far (RESCUE_RUN_FRAME_STATS).
struct FrameTimes {
  int frames = 0;
  double buildMs = 0, renderMs = 0, frameMs = 0;
};

// The render service's back end in the window: builds the frame from the world and draws it with
// OpenGL into the window's letterbox.
class WindowRenderer : public RenderBackend {
 public:
  WindowRenderer(SdlWindow& window, GlRenderer& gl, FrameBuilder& builder, Atlas& atlas)
      : window_(window), gl_(gl), builder_(builder), atlas_(atlas) {}

  void Draw(World& world) override {
    if (drawing) DrawFrame(world);
  }
  void DrawFrame(World& world);

  OverlayInfo overlay;
  FrameTimes times;
  bool drewThisFrame = false;
  bool drawing = true;  // false while a screenshot run simulates frames it does not show

 private:
  SdlWindow& window_;
  GlRenderer& gl_;
  FrameBuilder& builder_;
  Atlas& atlas_;
  FrameScene scene_;
  bool glErrorReported_ = false;
};

// Writes RGB pixels (top row first) to a PNG file; a failure to encode or write is a message.
Status WritePng(const std::filesystem::path& file, const std::vector<uint8_t>& rgb, int w, int h);

}  // namespace rescue::gl
