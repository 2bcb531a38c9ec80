#pragma once
#include <string>

#include "platform/backends/sdl_gl/Letterbox.h"
#include "platform/core/Result.h"

struct SDL_Window;

namespace rescue::gl {

// The game's window with an OpenGL 3.3 core context, vsync on.
class SdlWindow {
 public:
  SdlWindow() = default;
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  Status Open(const std::string& title, int width, int height, bool fullscreen, bool hidden);
  void ToggleFullscreen();
  bool fullscreen() const { return fullscreen_; }
  // Window size in screen units (what pointer events are in) and in framebuffer pixels.
  void WindowSize(int& w, int& h) const;
  Letterbox letterbox() const;
  // A window position in framebuffer pixels (they differ on high-density screens).
  void ToFramebuffer(float& x, float& y) const;
  void Present();
  SDL_Window* handle() const { return window_; }
  // The last size the window had while not fullscreen (what is remembered).
  int windowedWidth() const { return windowedWidth_; }
  int windowedHeight() const { return windowedHeight_; }
  void NoteResized();

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  bool sdlStarted_ = false;
  int windowedWidth_ = 0, windowedHeight_ = 0;
};

}  // namespace rescue::gl
