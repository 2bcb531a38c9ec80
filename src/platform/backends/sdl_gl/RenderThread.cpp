#include "platform/backends/sdl_gl/RenderThread.h"

#include <epoxy/gl.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <future>
#include <utility>

#include "platform/backends/sdl_gl/Atlas.h"
#include "platform/backends/sdl_gl/SdlWindow.h"

namespace rescue::gl {
namespace {

using WallClock = std::chrono::steady_clock;

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

std::string GlErrorCode(GLenum e) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", unsigned(e));
  return code;
}

// Moves the built frame into the one to draw. What the builder gets back is this frame's camera
// and light (a frame without a camera keeps the last one's, as when one scene was built into
// over and over) with the emptied lists of the frame drawn before, so no list grows afresh.
void HandOverScene(FrameScene& built, FrameScene& drawn) {
  FrameScene previous = std::move(drawn);
  drawn = std::move(built);
  built.meshes = std::move(previous.meshes);
  built.particles = std::move(previous.particles);
  built.lines = std::move(previous.lines);
  built.worldCanvases = std::move(previous.worldCanvases);
  built.screenCanvases = std::move(previous.screenCanvases);
  built.Clear();
}

}  // namespace

Status RenderThread::Start() {
  if (started_) return Status::Ok();
  // A context is current on one thread at a time: this one lets go before the new one takes it.
  window_.ReleaseContext();
  std::promise<Status> up;
  std::future<Status> upFuture = up.get_future();
  thread_ = std::thread([this, up = std::move(up)]() mutable {
    Status current = window_.MakeContextCurrent();
    const bool ok = current.ok();
    up.set_value(std::move(current));
    if (ok) Run();
  });
  Status current = upFuture.get();
  if (!current) {
    thread_.join();
    (void)window_.MakeContextCurrent();
    return Error{"renderer: cannot draw on a thread of its own: " + current.error()};
  }
  started_ = true;
  return Status::Ok();
}

void RenderThread::StartOnCaller() {
  if (started_) return;
  onCaller_ = true;
  started_ = true;
}

void RenderThread::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return busy_ || stopping_; });
    if (!busy_) break;  // stopping, with nothing left to draw
    if (!DrawHanded(lock)) break;
  }
  lock.unlock();
  window_.ReleaseContext();
}

bool RenderThread::DrawHanded(std::unique_lock<std::mutex>& lock) {
  const bool read = handed_.readPixels;
  lock.unlock();

  RenderStats stats;
  std::string problem, readError, failure;
  std::vector<uint8_t> pixels;
  double glMs = 0, glCpuMs = 0;
  try {
    const auto t0 = WallClock::now();
    const double c0 = ThreadCpuMs();
    if (!handed_.atlasPixels.empty()) {
      gl_.UploadAtlas(handed_.atlasPixels.data(), handed_.atlasSize);
      handed_.atlasPixels = {};  // rare, and the size of the atlas: not kept
    }
    stats = gl_.Render(handed_.scene, handed_.view);
    glCpuMs = ThreadCpuMs() - c0;
    glMs = std::chrono::duration<double, std::milli>(WallClock::now() - t0).count();
    // A driver that rejects a call says so once, rather than every frame; the flag is taken every
    // frame so that a later read is judged on its own.
    if (GLenum e = glGetError(); e != GL_NO_ERROR && !glErrorReported_) {
      glErrorReported_ = true;
      problem = "renderer: OpenGL reported error " + GlErrorCode(e) + "; the picture may be wrong";
    }
    if (read) {
      // The back buffer before the swap: the frame exactly as drawn.
      pixels = gl_.ReadPixels(handed_.view.windowWidth, handed_.view.windowHeight);
      if (GLenum e = glGetError(); e != GL_NO_ERROR)
        readError = "screenshot: OpenGL could not read the window's picture (error " + GlErrorCode(e) + ")";
      else if (pixels.empty())
        readError = "screenshot: the window has no pixels to read";
    }
    window_.Present();
  } catch (const std::exception& e) {
    failure = std::string("renderer: drawing a frame failed: ") + e.what();
  }

  lock.lock();
  if (!problem.empty()) problems_.push_back(std::move(problem));
  if (read) {
    pixelsRead_ = failure.empty() && readError.empty();
    pixels_ = pixelsRead_ ? std::move(pixels) : std::vector<uint8_t>{};
    readError_ = !failure.empty() ? failure : readError;
  }
  if (failure.empty()) {
    lastStats_ = stats;
    times_.frames++;
    times_.glMs += glMs;
    times_.glCpuMs += glCpuMs;
  }
  busy_ = false;
  changed_.notify_all();
  if (!failure.empty()) {
    failed_ = std::move(failure);
    return false;
  }
  return true;
}

Status RenderThread::Submit(FrameScene& scene, const Letterbox& view, Atlas& atlas, bool readPixels, double* waitedMs) {
  if (!started_) return Error{"renderer: the render thread is not running"};
  const auto t0 = WallClock::now();
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !busy_; });
  if (waitedMs) *waitedMs = std::chrono::duration<double, std::milli>(WallClock::now() - t0).count();
  if (!failed_.empty()) return Error{failed_};
  HandOverScene(scene, handed_.scene);
  handed_.view = view;
  handed_.readPixels = readPixels;
  if (atlas.dirty) {
    handed_.atlasPixels = atlas.pixels();
    handed_.atlasSize = atlas.size();
    atlas.dirty = false;
  }
  if (readPixels) {
    pixels_.clear();
    pixelsRead_ = false;
    readError_.clear();
  }
  busy_ = true;
  if (onCaller_) {
    DrawHanded(lock);  // a failure shows at the next hand-over, as on the thread
    return Status::Ok();
  }
  lock.unlock();
  changed_.notify_all();
  return Status::Ok();
}

void RenderThread::WaitIdle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !busy_; });
}

Result<std::vector<uint8_t>> RenderThread::TakePixels() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !busy_; });
  if (!pixelsRead_) return Error{readError_.empty() ? "screenshot: no frame was drawn to take the picture of" : readError_};
  pixelsRead_ = false;
  return std::move(pixels_);
}

std::vector<std::string> RenderThread::TakeProblems() {
  std::lock_guard lock(mutex_);
  return std::exchange(problems_, {});
}

RenderThreadTimes RenderThread::times() {
  std::lock_guard lock(mutex_);
  return times_;
}

RenderStats RenderThread::lastStats() {
  std::lock_guard lock(mutex_);
  return lastStats_;
}

void RenderThread::Stop() {
  if (!started_) return;
  if (onCaller_) {  // every frame was drawn when handed over, and the context never left
    started_ = false;
    return;
  }
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
  started_ = false;
  // The renderer and the window give their GL objects back on this thread.
  (void)window_.MakeContextCurrent();
}

}  // namespace rescue::gl
