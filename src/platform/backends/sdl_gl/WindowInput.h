#pragma once
#include <cstdint>
#include <map>
#include <optional>

#include "platform/input/Input.h"

union SDL_Event;

namespace rescue {
class Application;
}

namespace rescue::gl {

class SdlWindow;

// The window's events as the game's input: the left mouse button is pointer 0, each touch
// finger its own pointer from 1 up, positions in logical-screen pixels; keys by the Key enum.
// Escape also raises back navigation, closing the window quits, focus changes are raised
// (minimising as a loss of focus).
class WindowInput : public InputSource {
 public:
  WindowInput(SdlWindow& window, Application& app) : window_(window), app_(app) {}
  void Poll(Input& input) override;

  // Off for runs a script, autoplay or a screenshot drives: what the desktop does with the
  // window's focus must not change their outcome.
  void SetRaisesFocus(bool raise) { raiseFocus_ = raise; }

  // Whether the window changed size since the last call.
  bool TakeResized() { bool t = resized_; resized_ = false; return t; }

  // One event (public for tests that feed events without a window system).
  void Handle(const SDL_Event& event, Input& input);

 private:
  std::optional<Vec2> Logical(float windowX, float windowY, bool clamp) const;
  int FingerPointer(int64_t finger, bool create);

  SdlWindow& window_;
  Application& app_;
  std::map<int64_t, int> fingers_;
  bool mouseDown_ = false;
  bool resized_ = false;
  bool raiseFocus_ = true;
};

std::optional<Key> KeyFromSdl(int sdlKeycode);

}  // namespace rescue::gl
