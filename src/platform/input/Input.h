#pragma once
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Vec2.h"

namespace rescue {

enum class Key {
  Unknown, Space, Escape, Return, Backspace, Tab, Left, Right, Up, Down,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

std::optional<Key> KeyFromName(std::string_view name);  // "space", "a", "escape", "f3" ...
std::string KeyName(Key key);

// The buttons of a game controller, by their place on a common layout (A the lower face button,
// B the right one, Y the upper one). The triggers count as buttons once pressed past half way.
enum class PadButton {
  A, B, X, Y, Back, Start, Guide, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight, LeftTrigger, RightTrigger,
};

std::optional<PadButton> PadButtonFromName(std::string_view name);  // "a", "start", "dpad_up", "right_trigger" ...
std::string PadButtonName(PadButton button);

// What the player used last: the HUD's hints follow it.
enum class InputDevice { Pointer, Keyboard, Gamepad };
std::string InputDeviceName(InputDevice device);  // "pointer", "keyboard", "gamepad"

// A pointer press or release in logical-screen pixels (828 x 1600, origin bottom-left).
struct PointerEvent {
  int pointerId = 0;
  Vec2 position;
  bool down = true;
};

// Receives the pointer events of a frame (the widget event system).
class PointerRouter {
 public:
  virtual ~PointerRouter() = default;
  virtual void Route(const PointerEvent& event) = 0;
};

// Keys and pointers, fed by a back end or a script and read by game code.
class Input {
 public:
  bool KeyDown(Key key) const { return downThisFrame_.count(key) > 0; }
  bool KeyUp(Key key) const { return upThisFrame_.count(key) > 0; }
  bool KeyHeld(Key key) const { return held_.count(key) > 0; }
  bool ButtonDown(PadButton b) const { return buttonsDown_.count(b) > 0; }
  bool ButtonUp(PadButton b) const { return buttonsUp_.count(b) > 0; }
  bool ButtonHeld(PadButton b) const { return buttonsHeld_.count(b) > 0; }
  // The device of the last press (a pointer down, a key or a controller button); a pointer at first.
  InputDevice lastDevice() const { return lastDevice_; }
  Vec2 pointerPosition() const { return pointerPosition_; }
  bool pointerHeld() const { return !pointersHeld_.empty(); }

  // Feeding side: queued events take effect at the next frame's input phase.
  void QueueKey(Key key, bool down);
  // A controller button; with several controllers the back end sends the presses of all of them.
  void QueueButton(PadButton button, bool down);
  void QueuePointer(PointerEvent event);
  void QueuePointerMove(Vec2 position);

  // Frame side: applies the queue and returns the pointer events to route, in order.
  std::vector<PointerEvent> BeginFrame();

  // What one BeginFrame applied (keys, then buttons, then the last move, then pointers, each in order), for a
  // recorder of the run; told only for frames that had any.
  struct Applied {
    std::vector<std::pair<Key, bool>> keys;
    std::vector<std::pair<PadButton, bool>> buttons;
    std::optional<Vec2> move;
    std::vector<PointerEvent> pointers;
  };
  void SetObserver(std::function<void(const Applied&)> observer) { observer_ = std::move(observer); }

 private:
  struct KeyEvent { Key key; bool down; };
  struct ButtonEvent { PadButton button; bool down; };
  std::vector<KeyEvent> keyQueue_;
  std::vector<ButtonEvent> buttonQueue_;
  std::set<PadButton> buttonsHeld_, buttonsDown_, buttonsUp_;
  InputDevice lastDevice_ = InputDevice::Pointer;
  std::vector<PointerEvent> pointerQueue_;
  std::optional<Vec2> moveQueue_;
  std::set<Key> held_, downThisFrame_, upThisFrame_;
  std::set<int> pointersHeld_;
  Vec2 pointerPosition_;
  std::function<void(const Applied&)> observer_;
};

// A back end's event source, polled at the start of every frame.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Poll(Input& input) = 0;
};

}  // namespace rescue
