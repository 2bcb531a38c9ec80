#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "platform/input/Input.h"

union SDL_Event;
struct _SDL_GameController;

namespace rescue {
class Application;
}

namespace rescue::gl {

class SdlWindow;

// The window's events as the game's input: the left mouse button is pointer 0, each touch
// finger its own pointer from 1 up, positions in logical-screen pixels; keys by the Key enum.
// Game controllers through the game-controller layer, plugged in or out at any time: their
// buttons (and the triggers past half way) are the PadButtons, the left stick pushed well over
// works the d-pad; pulling one out releases what it held. Closing the window quits, focus changes are raised (minimising as a loss of focus).
class WindowInput : public InputSource {
 public:
  WindowInput(SdlWindow& window, Application& app) : window_(window), app_(app) {}
  ~WindowInput() override;
  WindowInput(const WindowInput&) = delete;
  WindowInput& operator=(const WindowInput&) = delete;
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
  void StartControllers();
  void PadButtonChange(int controller, PadButton button, bool down, Input& input);
  void ControllerGone(int controller, Input& input);
  void StickAxis(int controller, bool vertical, int value, Input& input);

  SdlWindow& window_;
  Application& app_;
  std::map<int64_t, int> fingers_;
  bool mouseDown_ = false;
  bool resized_ = false;
  bool raiseFocus_ = true;
  bool controllersStarted_ = false;
  bool polledOnce_ = false;
  std::map<int, _SDL_GameController*> controllers_;  // by joystick instance id
  std::map<int, std::set<PadButton>> padHeld_;        // what each controller holds down
  std::map<std::pair<int, bool>, int> stick_;          // left stick per controller and axis: -1, 0, 1
};

std::optional<Key> KeyFromSdl(int sdlKeycode);
std::optional<PadButton> PadButtonFromSdl(int sdlControllerButton);

}  // namespace rescue::gl
