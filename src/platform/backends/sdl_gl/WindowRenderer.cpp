/*
 * Builds each frame from the world, passes it to the render thread with its costs added up, and
 * writes pictures out as PNG. BuildFrame has to run before Submit, because it fills the scene,
 * letterbox and build time that Submit hands over or adds to the totals.
 */
#include "platform/backends/sdl_gl/WindowRenderer.h"

#include <stb_image_write.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/backends/sdl_gl/Atlas.h"
#include "platform/backends/sdl_gl/RenderThread.h"
#include "platform/backends/sdl_gl/SdlWindow.h"
#include "platform/core/Log.h"

namespace rescue::gl {

using WallClock = std::chrono::steady_clock;

void WindowRenderer::BuildFrame(World& world) {
  auto t0 = WallClock::now();
  builder_.Build(world, scene_);
  auto t1 = WallClock::now();
  overlay.buildMs = float(std::chrono::duration<double, std::milli>(t1 - t0).count());
  // This frame has not been handed over yet, so the count shown comes from an earlier one.
  overlay.drawCalls = thread_.lastStats().drawCalls;
  builder_.AddOverlay(world, overlay, scene_);
  // The letterbox of this moment travels with the frame: a resize later in the frame is the next
  // frame's.
  view_ = window_.letterbox();
  // Measured again from t0 so the total includes adding the overlay, which the figure shown in the
  // overlay cannot.
  buildMs_ = std::chrono::duration<double, std::milli>(WallClock::now() - t0).count();
  drewThisFrame = true;
}

Status WindowRenderer::Submit(bool readPixels) {
  auto t0 = WallClock::now();
  double waited = 0;
  Status handed = thread_.Submit(scene_, view_, atlas_, readPixels, &waited);
  LogRenderProblems(thread_);
  times.frames++;
  times.buildMs += buildMs_;
  // The wait happens inside this span and is taken out: 5 ms in all with 3 ms waited adds 2 here
  // and 3 to waitMs.
  times.renderMs += std::chrono::duration<double, std::milli>(WallClock::now() - t0).count() - waited;
  times.waitMs += waited;
  return handed;
}

void LogRenderProblems(RenderThread& thread) {
  for (const std::string& problem : thread.TakeProblems()) Log::Error(problem);
}

Status WritePng(const std::filesystem::path& file, const std::vector<uint8_t>& rgb, int w, int h) {
  std::vector<uint8_t> png;
  auto append = [](void* into, void* data, int size) {
    auto* bytes = static_cast<uint8_t*>(data);
    static_cast<std::vector<uint8_t>*>(into)->insert(static_cast<std::vector<uint8_t>*>(into)->end(), bytes, bytes + size);
  };
  if (!stbi_write_png_to_func(append, &png, w, h, 3, rgb.data(), w * 3))
    return Error{"cannot write the screenshot " + file.string() + ": the picture could not be encoded"};
  // ec is not looked at: if the folder could not be made, the open below fails and reports it.
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // Every write and the close are checked: a full disk shows up only there.
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return Error{"cannot write the screenshot " + file.string() + ": " + std::strerror(errno)};
  bool wrote = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // The flush stands left of && so it runs even after a short write.
  wrote = std::fflush(f) == 0 && wrote;
  int err = errno;
  // The file is closed in every case, but a close error counts only when nothing failed earlier,
  // so the message keeps the first cause.
  if (std::fclose(f) != 0 && wrote) {
    wrote = false;
    err = errno;
  }
  if (!wrote) return Error{"cannot write the screenshot " + file.string() + ": " + std::strerror(err)};
  return Status::Ok();
}

}  // namespace rescue::gl
