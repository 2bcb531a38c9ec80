#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/sdl_gl/FrameScene.h"
#include "platform/backends/sdl_gl/GlRenderer.h"
#include "platform/backends/sdl_gl/Letterbox.h"
#include "platform/core/Result.h"

namespace rescue::gl {

class Atlas;
class SdlWindow;

// What the render thread spent on the frames it drew, summed.
struct RenderThreadTimes {
  int frames = 0;
  double glMs = 0;     // wall time of the atlas upload and the GL calls, the swap left out
  double glCpuMs = 0;  // the render thread's own CPU over the same
};

// Owns the window's GL context on a thread of its own, which draws and presents each frame handed
// over while the caller builds the next: the software driver runs its vertex work in the thread
// that calls it, and that is no longer the one that simulates. One frame is in flight at most; a
// hand-over waits only while the frame before it is still being drawn. Everything the thread
// reads comes in the hand-over, and everything it reports goes back under the lock.
class RenderThread {
 public:
  RenderThread(SdlWindow& window, GlRenderer& gl) : window_(window), gl_(gl) {}
  ~RenderThread() { Stop(); }
  RenderThread(const RenderThread&) = delete;
  RenderThread& operator=(const RenderThread&) = delete;

  // Takes the context from the calling thread to the new one. On an error the thread is gone and
  // the context is the caller's again.
  Status Start();
  // For a driver that will not let another thread take the context: every frame is drawn and
  // presented on the calling thread as it is handed over, with the same calls and reports.
  void StartOnCaller();
  // Hands the frame over. `scene` comes back with this frame's camera and light (what the builder
  // goes on from) and the emptied lists of the frame drawn before. The atlas goes along when dirty.
  // With readPixels the thread keeps the frame's picture for TakePixels. An error once the thread
  // has failed. waitedMs, when given, gets the time spent waiting for the frame before.
  Status Submit(FrameScene& scene, const Letterbox& view, Atlas& atlas, bool readPixels, double* waitedMs = nullptr);
  // Waits until every frame handed over is drawn and presented.
  void WaitIdle();
  // The picture (RGB, top row first) of the last frame handed over with readPixels, once drawn.
  Result<std::vector<uint8_t>> TakePixels();
  // What went wrong on the thread since the last call, oldest first, for the caller to log.
  std::vector<std::string> TakeProblems();
  RenderThreadTimes times();
  RenderStats lastStats();
  // Draws what is still handed over, ends the thread, and makes the context current on the calling
  // thread again (the renderer gives its GL objects back there). Safe to call more than once.
  void Stop();

 private:
  struct HandOver {
    FrameScene scene;
    Letterbox view;
    std::vector<uint8_t> atlasPixels;  // empty: the atlas is unchanged
    int atlasSize = 0;
    bool readPixels = false;
  };

  void Run();
  // Draws what is handed over and reports it under the lock, which it lets go while drawing;
  // false once drawing has failed.
  bool DrawHanded(std::unique_lock<std::mutex>& lock);

  SdlWindow& window_;
  GlRenderer& gl_;
  std::thread thread_;

  std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_: handed_ belongs to the caller while !busy_ and to the thread while busy_.
  HandOver handed_;
  bool started_ = false;
  bool onCaller_ = false;  // drawing on the caller's thread: no thread of its own
  bool busy_ = false;
  bool stopping_ = false;
  std::string failed_;  // why the thread stopped drawing; empty while it draws
  std::vector<std::string> problems_;
  std::vector<uint8_t> pixels_;
  bool pixelsRead_ = false;
  std::string readError_;  // why the last picture asked for was not read
  RenderThreadTimes times_;
  RenderStats lastStats_;

  bool glErrorReported_ = false;  // the thread's own
};

}  // namespace rescue::gl
