#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/backends/sdl_gl/FrameBuilder.h"
#include "platform/backends/sdl_gl/FrameScene.h"
#include "platform/backends/sdl_gl/Letterbox.h"
#include "platform/core/Result.h"
#include "platform/rendering/RenderBackend.h"

namespace rescue::gl {

class Atlas;
class RenderThread;
class SdlWindow;

// Wall-clock cost on the main thread of the frames handed over so far (RESCUE_RUN_FRAME_STATS):
// reading the world into the frame, the hand-over, and apart from both the waits for the render
// thread to finish the frame before.
struct FrameTimes {
  int frames = 0;
  double buildMs = 0, renderMs = 0, waitMs = 0;
};

// The render service's back end in the window: builds the frame from the world, with the
// letterbox of that moment, and hands it to the render thread, which draws and presents it.
class WindowRenderer : public RenderBackend {
 public:
  WindowRenderer(SdlWindow& window, RenderThread& thread, FrameBuilder& builder, Atlas& atlas)
      : window_(window), thread_(thread), builder_(builder), atlas_(atlas) {}

  void Draw(World& world) override {
    if (drawing) BuildFrame(world);
  }
  void BuildFrame(World& world);
  // Hands the frame built last to the render thread; with readPixels its picture is kept for
  // the render thread's TakePixels. Logs what went wrong on the render thread meanwhile; an
  // error when the render thread has failed.
  Status Submit(bool readPixels);
  // The letterbox of the frame built last.
  const Letterbox& view() const { return view_; }

  OverlayInfo overlay;
  FrameTimes times;
  bool drewThisFrame = false;
  bool drawing = true;  // false while a screenshot run simulates frames it does not show

 private:
  SdlWindow& window_;
  RenderThread& thread_;
  FrameBuilder& builder_;
  Atlas& atlas_;
  FrameScene scene_;
  Letterbox view_;
  double buildMs_ = 0;
};

// Logs what the render thread met since it was last asked, in order.
void LogRenderProblems(RenderThread& thread);

// Writes RGB pixels (top row first) to a PNG file; a failure to encode or write is a message.
Status WritePng(const std::filesystem::path& file, const std::vector<uint8_t>& rgb, int w, int h);

}  // namespace rescue::gl
