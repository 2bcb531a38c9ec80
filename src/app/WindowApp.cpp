#include "app/WindowApp.h"

#include <SDL.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>

#include "platform/backends/sdl_gl/FrameBuilder.h"
#include "platform/backends/sdl_gl/GlRenderer.h"
#include "platform/backends/sdl_gl/RenderThread.h"
#include "platform/backends/sdl_gl/ScreenshotTimer.h"
#include "platform/backends/sdl_gl/SdlWindow.h"
#include "platform/backends/sdl_gl/WindowAssets.h"
#include "platform/backends/sdl_gl/WindowInput.h"
#include "platform/backends/sdl_gl/WindowRenderer.h"
#include "platform/backends/sdl_gl/WindowSettings.h"
#include "platform/core/Log.h"
#include "platform/core/ThreadLocale.h"
#include "platform/scene/World.h"

#include "platform/rendering/RenderBackend.h"
#include "platform/rendering/RenderService.h"
#include "platform/save/DataDirectory.h"
#include "platform/save/SaveService.h"

namespace rescue {
namespace {

using WallClock = std::chrono::steady_clock;
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kMaxFrameTime = 0.1f;
constexpr float kProgressFrameEvery = 0.25f;
constexpr Uint32 kMinimisedNapMs = 30;  // seconds of wall time between frames shown while simulating

std::filesystem::path ResolveDataDir(const std::filesystem::path& given) {
  if (!given.empty()) return given;
  auto dir = DataDirectoryPath(std::nullopt);
  if (dir) return *dir;
  Log::Warning("window settings: " + dir.error() + "; the window size is not remembered");
  return {};
}

// Milliseconds since the process started (the kernel's start time, in clock ticks).
double MsSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  // Field 22 is the start time; after the name, the state is field 3.
  for (int i = 3; i < 22 && rest >> field; ++i) {}
  unsigned long long start = 0;
  if (!(rest >> start)) return -1;
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  double ticks = double(sysconf(_SC_CLK_TCK));
  return (double(now.tv_sec) + double(now.tv_nsec) * 1e-9 - double(start) / ticks) * 1000.0;
}

}  // namespace

// The open window, its renderer and what it draws with; the frame loop adds the rest.
struct GameWindow {
  std::filesystem::path dataDir;
  gl::WindowSettings settings;
  gl::SdlWindow window;
  std::unique_ptr<gl::WindowAssets> drawing;
  // Made once the context is there: it gives its GL objects back when it goes, before the window.
  std::unique_ptr<gl::GlRenderer> renderer;
};

void GameWindowDeleter::operator()(GameWindow* window) const { delete window; }

GameWindowPtr OpenGameWindow(const WindowOptions& options, const std::filesystem::path& assetsFolder) {
  GameWindowPtr opened(new GameWindow);
  GameWindow& gw = *opened;
  gw.dataDir = ResolveDataDir(options.dataDir);
  gw.settings = gl::WindowSettings::Load(gw.dataDir);
  int width = options.width.value_or(gw.settings.width);
  int height = options.height.value_or(gw.settings.height);
  bool fullscreen = options.fullscreen || (!options.width && gw.settings.fullscreen);

  // The atlas, font and clips are built while the window and its GL context open: on a software
  // driver the opening alone takes longer than all of them.
  std::filesystem::path assets = assetsFolder.empty() ? std::filesystem::path(RESCUE_SOURCE_ASSETS) : assetsFolder;
  std::future<std::unique_ptr<gl::WindowAssets>> assetsBuilt = std::async(std::launch::async, [animations = assets / "animations"] {
    CLocaleOnThisThread cLocale;
    return gl::WindowAssets::Build(kFontFile, animations);
  });

  Status up = gw.window.StartVideo();
  if (up) {
    if (options.displayFound) options.displayFound();
    up = gw.window.Open("Rescue Run", width, height, fullscreen, options.hiddenWindow);
  }
  if (!up) {
    Log::Error("window: " + up.error());
    return nullptr;
  }

  gw.drawing = assetsBuilt.get();
  for (const std::string& problem : gw.drawing->problems) Log::Error(problem);
  gw.renderer = std::make_unique<gl::GlRenderer>();
  if (Status s = gw.renderer->Init(gw.drawing->atlas); !s) {
    Log::Error("renderer: " + s.error());
    return nullptr;
  }
  gw.drawing->atlas.dirty = false;
  return opened;
}

int RunWindowedGame(World& world, const WindowOptions& options) {
  GameWindowPtr opened = OpenGameWindow(options, world.assets());
  if (!opened) return 1;
  return RunWindowedGame(world, *opened, options);
}

int RunWindowedGame(World& world, GameWindow& gw, const WindowOptions& options) {
  const bool timing = std::getenv("RESCUE_RUN_FRAME_STATS") != nullptr;
  const bool screenshotMode = !options.screenshot.empty();
  const std::filesystem::path& dataDir = gw.dataDir;
  gl::WindowSettings& settings = gw.settings;
  gl::SdlWindow& window = gw.window;
  gl::GlRenderer& renderer = *gw.renderer;
  gl::WindowAssets& drawing = *gw.drawing;
  gl::Atlas& atlas = drawing.atlas;

  // Every GL call and the swap happen on the render thread from here on; this one simulates and
  // builds the frames. Gone before the renderer, it gives the context back to this thread.
  gl::RenderThread renderThread(window, renderer);
  if (Status s = renderThread.Start(); !s) {
    Log::Warning(s.error() + "; drawing on the main thread instead");
    renderThread.StartOnCaller();
  }
  gl::FrameBuilder builder(atlas, drawing.font.get(), drawing.clips);
  // The window's devices: this renderer draws the world, this input feeds it.
  gl::WindowRenderer drawer(window, renderThread, builder, atlas);
  gl::WindowInput input(window, world.app());
  input.SetRaisesFocus(options.pauseOnFocusLoss && !screenshotMode);
  world.SetInputSource(&input);
  RenderService* renderService = world.Service<RenderService>();
  if (renderService) renderService->SetBackend(&drawer);
  // The sound device is the app's choice (src/app), made once there is a window to play in.
  if (options.opened) options.opened(world);

  int status = 0;
  bool presentedOnce = false;
  bool shotTaken = false;
  std::optional<gl::ScreenshotTimer> shotTimer;
  if (screenshotMode) shotTimer.emplace(options.screenshotAt, options.realtime);
  auto last = WallClock::now();
  auto overlayClock = last;
  auto lastShown = last;
  int overlayFrames = 0;
  while (!world.app().quitRequested()) {
    auto now = WallClock::now();
    float measured = std::chrono::duration<float>(now - last).count();
    last = now;
    // A screenshot run steps evenly so the picture at a game time is the same on every machine;
    // a recorded one so that the recording plays back the same.
    float dt = options.fixedDt > 0 ? options.fixedDt
               : screenshotMode    ? 1.0f / 60.0f
                                   : std::clamp(measured, 0.0f, kMaxFrameTime);
    if (options.beforeFrame && !options.beforeFrame(world)) break;

    // The player hears of saves that go nowhere here; the log says why.
    if (SaveService* saves = world.Service<SaveService>(); saves && !saves->store().savingOff().empty())
      drawer.overlay.notice = "Progress is not being saved: " + saves->store().savingOff();
    else
      drawer.overlay.notice.clear();
    // A fast screenshot run simulates without drawing, but shows its first frame at once, as any
    // start does, and a frame now and then after it so the window is seen to make progress.
    bool draw = !shotTimer || shotTimer->DrawsNextFrame();
    bool show = draw || !presentedOnce || std::chrono::duration<float>(now - lastShown).count() >= kProgressFrameEvery;
    // A minimised window is not drawn, and the loop naps instead of spinning on a swap that
    // does not wait for the display.
    const bool minimised = !screenshotMode && (SDL_GetWindowFlags(window.handle()) & SDL_WINDOW_MINIMIZED) != 0;
    if (minimised) show = false;
    if (show) lastShown = now;
    drawer.drawing = show;
    drawer.drewThisFrame = false;
    world.Tick(dt);

    gl::ScreenshotTimer::Due due = gl::ScreenshotTimer::Due::NotYet;
    if (shotTimer) due = shotTimer->AfterFrame(world.clock().time(), world.clock().unscaledDeltaTime());
    if (due != gl::ScreenshotTimer::Due::NotYet) show = true;
    if (show && !drawer.drewThisFrame) {
      drawer.drawing = true;
      drawer.BuildFrame(world);
    }

    // Read from the game's input so a script's key presses work the same as the keyboard's.
    if (world.input().KeyDown(Key::F3)) drawer.overlay.visible = !drawer.overlay.visible;
    if (world.input().KeyDown(Key::F11)) window.ToggleFullscreen();
    if (input.TakeResized()) window.NoteResized();
    ++overlayFrames;
    float sinceOverlay = std::chrono::duration<float>(now - overlayClock).count();
    if (sinceOverlay >= 0.5f) {
      drawer.overlay.fps = float(overlayFrames) / sinceOverlay;
      drawer.overlay.frameMs = sinceOverlay * 1000.0f / float(overlayFrames);
      overlayFrames = 0;
      overlayClock = now;
    }

    // The render thread draws and presents this frame while the next one is simulated.
    if (show) {
      if (Status s = drawer.Submit(due != gl::ScreenshotTimer::Due::NotYet); !s) {
        Log::Error(s.error());
        status = 1;
        break;
      }
    }
    if (due != gl::ScreenshotTimer::Due::NotYet) {
      if (due == gl::ScreenshotTimer::Due::TimeStoodStill) Log::Warning(shotTimer->StoodStillMessage());
      // The picture is read on the render thread once the frame is drawn, before its swap.
      const gl::Letterbox& lb = drawer.view();
      Result<std::vector<uint8_t>> pixels = renderThread.TakePixels();
      Status s = pixels ? gl::WritePng(options.screenshot, *pixels, lb.windowWidth, lb.windowHeight) : Status(Error{pixels.error()});
      if (!s) {
        Log::Error(s.error());
        status = 1;
      }
      shotTaken = true;
      world.app().Quit();
    }
    if (minimised) SDL_Delay(kMinimisedNapMs);
    if (!show) continue;
    if (!presentedOnce) {
      presentedOnce = true;
      if (timing) {
        renderThread.WaitIdle();
        std::fprintf(stderr, "frame-stats: first-present-ms %.1f\n", MsSinceProcessStart());
      }
    }
  }
  // The last frame handed over is drawn and shown before the thread ends.
  renderThread.Stop();
  gl::LogRenderProblems(renderThread);
  // A run that ends before its picture (the window closed, a script or autoplay finished) fails:
  // a caller waiting for the file must not take success for it.
  if (screenshotMode && !shotTaken) {
    char text[160];
    std::snprintf(text, sizeof text, "screenshot: the run ended at game time %.2f s, before --at %.2f; no picture was written",
                  world.clock().time(), options.screenshotAt);
    Log::Error(text);
    status = 1;
  }

  if (timing && drawer.times.frames > 0) {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    // build-ms and render-ms (the hand-over) are the main thread's work, wait-ms its waits for the
    // render thread; gl-ms is the render thread's GL time per frame it drew (the swap left out).
    gl::RenderThreadTimes gl = renderThread.times();
    const double frames = drawer.times.frames;
    std::fprintf(stderr, "frame-stats: frames %d build-ms %.3f render-ms %.3f wait-ms %.3f gl-ms %.3f peak-rss-mb %.1f\n",
                 drawer.times.frames, drawer.times.buildMs / frames, drawer.times.renderMs / frames,
                 drawer.times.waitMs / frames, gl.frames > 0 ? gl.glMs / gl.frames : 0.0, double(ru.ru_maxrss) / 1024.0);
  }

  world.SetInputSource(nullptr);
  if (renderService && renderService->backend() == &drawer) renderService->SetBackend(nullptr);
  if (!screenshotMode) {
    settings.fullscreen = window.fullscreen();
    window.NoteResized();
    settings.width = window.windowedWidth();
    settings.height = window.windowedHeight();
    // The data folder is made the way saves make it (mode 0700) before the file goes in.
    if (!dataDir.empty()) {
      if (auto made = PrepareDataDirectory(dataDir); !made) Log::Warning("window settings not saved: " + made.error());
      else if (Status s = settings.Save(dataDir); !s) Log::Warning("window settings not saved: " + s.error());
    }
  }
  return status;
}

}  // namespace rescue
