#pragma once
// What the window benchmarks share: a real OpenGL window at 828 x 1600 with the game's atlas, font,
// rig clips and frame builder, and the frame they time. Needs an X display (bench/window.sh runs
// them under a virtual one with software OpenGL).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <time.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/backends/sdl_gl/Atlas.h"
#include "platform/backends/sdl_gl/Font.h"
#include "platform/backends/sdl_gl/FrameBuilder.h"
#include "platform/backends/sdl_gl/GlRenderer.h"
#include "platform/backends/sdl_gl/RenderThread.h"
#include "platform/backends/sdl_gl/SdlWindow.h"
#include "platform/scene/World.h"

namespace rescue::bench {

inline double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

struct WindowStage {
  std::unique_ptr<gl::SdlWindow> window;
  std::unique_ptr<gl::Atlas> atlas;
  std::unique_ptr<gl::Font> font;
  std::unique_ptr<gl::GlRenderer> renderer;
  std::unique_ptr<gl::RenderThread> renderThread;  // gone before the renderer: the context comes back
  std::unique_ptr<gl::RigClipLibrary> clips;
  std::unique_ptr<gl::FrameBuilder> builder;
  std::string error;  // why there is no window; empty when there is one

  WindowStage() {
    if (!std::getenv("DISPLAY")) {
      error = "no X display: run bench/window.sh";
      return;
    }
    window = std::make_unique<gl::SdlWindow>();
    if (Status st = window->Open("bench", 828, 1600, false, false); !st) {
      error = st.error();
      return;
    }
    SDL_GL_SetSwapInterval(0);
    atlas = std::make_unique<gl::Atlas>(1024);
    atlas->DrawBuiltinSprites();
    if (auto f = gl::Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", *atlas); f)
      font = std::make_unique<gl::Font>(std::move(*f));
    renderer = std::make_unique<gl::GlRenderer>();
    if (Status st = renderer->Init(*atlas); !st) {
      error = st.error();
      return;
    }
    atlas->dirty = false;
    renderThread = std::make_unique<gl::RenderThread>(*window, *renderer);
    if (Status st = renderThread->Start(); !st) {
      error = st.error();
      return;
    }
    clips = std::make_unique<gl::RigClipLibrary>();
    (void)clips->LoadFolder(std::string(RESCUE_BENCH_ASSETS) + "/animations");
    builder = std::make_unique<gl::FrameBuilder>(*atlas, font.get(), *clips);
  }

  // The CPU the renderer spends on one frame of the world as it stands, on this (the main) thread:
  // reading the world into the frame, then handing it to the render thread (a wait for the frame
  // before takes no CPU). The render thread's GL calls are its own figure (FrameTotals).
  struct Frame {
    double buildMs = 0, handOverMs = 0;
    size_t inView = 0, castingShadow = 0, instances = 0, particles = 0;
    std::string error;  // the render thread failed
  };
  Frame Draw(World& world, gl::FrameScene& scene) {
    Frame f;
    const double t0 = ThreadCpuMs();
    builder->Build(world, scene);
    const double t1 = ThreadCpuMs();
    f.instances = scene.meshes.size();
    f.particles = scene.particles.size();
    for (const gl::MeshInstance& m : scene.meshes) {
      f.inView += (m.passes & gl::kInView) != 0;
      f.castingShadow += (m.passes & gl::kCastsShadow) != 0;
    }
    const double t2 = ThreadCpuMs();
    if (Status st = renderThread->Submit(scene, window->letterbox(), *atlas, false); !st) f.error = st.error();
    const double t3 = ThreadCpuMs();
    f.buildMs = t1 - t0;
    f.handOverMs = t3 - t2;
    return f;
  }
};

// Adds the frames' averages to the benchmark's counters: the main thread's render CPU (build and
// hand-over) and the render thread's GL CPU per frame it drew, apart.
struct FrameTotals {
  explicit FrameTotals(WindowStage& stage) : stage_(stage) {
    stage.renderThread->WaitIdle();
    start_ = stage.renderThread->times();
  }
  double buildMs = 0, handOverMs = 0;
  double inView = 0, castingShadow = 0, instances = 0;
  int frames = 0;
  void Add(const WindowStage::Frame& f) {
    buildMs += f.buildMs;
    handOverMs += f.handOverMs;
    inView += double(f.inView);
    castingShadow += double(f.castingShadow);
    instances += double(f.instances);
    ++frames;
  }
  void Report(benchmark::State& state) const {
    stage_.renderThread->WaitIdle();
    const gl::RenderThreadTimes end = stage_.renderThread->times();
    const int drawn = end.frames - start_.frames;
    const double n = frames > 0 ? double(frames) : 1;
    state.counters["build_cpu_ms"] = buildMs / n;
    state.counters["handover_cpu_ms"] = handOverMs / n;
    state.counters["render_cpu_ms"] = (buildMs + handOverMs) / n;
    state.counters["render_thread_gl_cpu_ms"] = drawn > 0 ? (end.glCpuMs - start_.glCpuMs) / drawn : 0;
    state.counters["mesh_instances"] = instances / n;
    state.counters["in_view"] = inView / n;
    state.counters["casting_shadow"] = castingShadow / n;
  }

 private:
  WindowStage& stage_;
  gl::RenderThreadTimes start_;
};

}  // namespace rescue::bench
