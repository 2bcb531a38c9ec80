#pragma once
#include <cstdint>
#include <string>

#include "platform/backends/sdl_gl/Letterbox.h"
#include "platform/core/Result.h"

struct SDL_Window;
struct SDL_Rect;

namespace rescue::gl {

// The game's window with an OpenGL 3.3 core context, vsync on.
class SdlWindow {
 public:
  SdlWindow() = default;
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  Status Open(const std::string& title, int width, int height, bool fullscreen, bool hidden);
  // Starts the video system and checks that it found a display; Open does it when not done yet.
  // Apart, so a caller can start other work once it knows there is a display to play on.
  Status StartVideo();
  // Switches between fullscreen and the last windowed size and place.
  void ToggleFullscreen();
  bool fullscreen() const { return fullscreen_; }
  // Window size in screen units (what pointer events are in) and in framebuffer pixels.
  void WindowSize(int& w, int& h) const;
  // Where the logical screen sits in the drawable, asked afresh each time: every resize,
  // fullscreen switch and change of pixel density is followed by the next frame.
  Letterbox letterbox() const;
  void Present();
  // The GL context is current on one thread at a time: the one that draws makes it current, and
  // lets go of it before another takes it.
  Status MakeContextCurrent();
  void ReleaseContext();
  SDL_Window* handle() const { return window_; }
  // The last size the window had while not fullscreen (what is remembered).
  int windowedWidth() const { return windowedWidth_; }
  int windowedHeight() const { return windowedHeight_; }
  void NoteResized();

 private:
  // Both or neither: on failure nothing is left open, and the reason is returned.
  std::string CreateWindowAndContext(const std::string& title, const SDL_Rect& place, uint32_t flags);
  static constexpr int kUnplaced = -1 << 30;
  void RestoreWindowedPlace();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  bool sdlStarted_ = false;
  std::string noDisplay_;  // why the started video system is of no use, if it is not
  int windowedWidth_ = 0, windowedHeight_ = 0;
  int windowedX_ = kUnplaced, windowedY_ = kUnplaced;
};

}  // namespace rescue::gl
