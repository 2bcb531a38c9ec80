#include "platform/backends/sdl_gl/SdlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/core/Log.h"

namespace rescue::gl {
namespace {

constexpr const char* kNoDisplayHint =
    "; to play without a window use --headless with --script FILE or --autoplay";

bool BindingChosen() {
  const char* chosen = std::getenv(SDL_HINT_VIDEO_X11_FORCE_EGL);
  return chosen && *chosen;
}

}  // namespace

SdlWindow::~SdlWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Status SdlWindow::StartVideo() {
  if (sdlStarted_) return noDisplay_.empty() ? Status::Ok() : Status(Error{noDisplay_});
  // Touch presses arrive as finger events only; mouse events stay the mouse's.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // On X11 the GL context is asked of EGL first: with a software driver the first picture comes
  // about a tenth sooner than through GLX, which Open falls back to. The choice must be made
  // before the video system starts; one the player made in the environment stands.
  if (!BindingChosen()) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return Error{std::string("cannot start the video system (no display?): ") + SDL_GetError() + kNoDisplayHint};
  sdlStarted_ = true;
  // Without a display the video system falls back to drawing nowhere, and the game would run
  // unseen at full speed; that is only wanted when asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      !(asked && std::strcmp(asked, driver) == 0)) {
    noDisplay_ = std::string("there is no display to open the window on") + kNoDisplayHint;
    return Error{noDisplay_};
  }
  return Status::Ok();
}

Status SdlWindow::Open(const std::string& title, int width, int height, bool fullscreen, bool hidden) {
  if (Status s = StartVideo(); !s) return s;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (hidden) flags |= SDL_WINDOW_HIDDEN;
  // A fullscreen window is made the size of the screen: with no window manager to resize it, the
  // video system would report the screen's size for a window that kept the windowed one, and the
  // picture would land in a corner.
  SDL_Rect place{int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED), width, height};
  SDL_Rect screen;
  if (fullscreen && SDL_GetDisplayBounds(0, &screen) == 0) {
    place = screen;
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  } else if (fullscreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  std::string failed = CreateWindowAndContext(title, place, flags);
  if (!failed.empty() && !BindingChosen()) {
    // No EGL to be had: GLX, as the video system would have used by itself.
    Log::Debug("window: " + failed + " (EGL); trying GLX");
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
    failed = CreateWindowAndContext(title, place, flags);
  }
  if (!failed.empty()) return Error{failed};
  // Virtual displays offer no vsync; the loop still runs, so this is only worth a debug line.
  if (SDL_GL_SetSwapInterval(1) != 0) Log::Debug(std::string("vsync is not available: ") + SDL_GetError());
  fullscreen_ = fullscreen;
  windowedWidth_ = width;
  windowedHeight_ = height;
  return Status::Ok();
}

std::string SdlWindow::CreateWindowAndContext(const std::string& title, const SDL_Rect& place, Uint32 flags) {
  window_ = SDL_CreateWindow(title.c_str(), place.x, place.y, place.w, place.h, flags);
  if (!window_) return std::string("cannot open the window: ") + SDL_GetError();
  SDL_SetWindowMinimumSize(window_, 120, 200);
  context_ = SDL_GL_CreateContext(window_);
  std::string failed;
  if (!context_) failed = std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError();
  else if (epoxy_gl_version() < 33) failed = "OpenGL 3.3 is needed; this driver offers " + std::to_string(epoxy_gl_version());
  if (failed.empty()) return failed;
  if (context_) SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
  return failed;
}

void SdlWindow::ToggleFullscreen() {
  const bool entering = !fullscreen_;
  if (entering) {
    // Placed over the screen first, for the same reason as in Open; the windowed place is kept
    // to go back to.
    NoteResized();
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &screen) == 0) {
      SDL_SetWindowPosition(window_, screen.x, screen.y);
      SDL_SetWindowSize(window_, screen.w, screen.h);
    }
  }
  if (SDL_SetWindowFullscreen(window_, entering ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("cannot switch fullscreen: ") + SDL_GetError());
    if (entering) RestoreWindowedPlace();
    return;
  }
  fullscreen_ = entering;
  if (!entering) RestoreWindowedPlace();
}

void SdlWindow::RestoreWindowedPlace() {
  SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
  if (windowedX_ == kUnplaced) SDL_SetWindowPosition(window_, int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED));
  else SDL_SetWindowPosition(window_, windowedX_, windowedY_);
}

void SdlWindow::NoteResized() {
  if (fullscreen_ || !window_) return;
  if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
  SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
}

void SdlWindow::WindowSize(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }

Letterbox SdlWindow::letterbox() const {
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  SDL_GetWindowSize(window_, &pw, &ph);
  return Letterbox::Fit(w, h, pw, ph);
}

void SdlWindow::Present() { SDL_GL_SwapWindow(window_); }

Status SdlWindow::MakeContextCurrent() {
  if (!window_ || !context_) return Error{"there is no OpenGL context to draw with"};
  if (SDL_GL_MakeCurrent(window_, context_) != 0) return Error{std::string("cannot make the OpenGL context current: ") + SDL_GetError()};
  return Status::Ok();
}

void SdlWindow::ReleaseContext() {
  if (window_) SDL_GL_MakeCurrent(window_, nullptr);
}

}  // namespace rescue::gl
