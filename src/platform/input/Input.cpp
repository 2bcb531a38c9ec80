/*
 * Translates keys and controller buttons to and from their text names, and turns queued input
 * events into state that holds still for a frame. The Queue methods only store events; BeginFrame
 * applies them in a fixed order (keys, buttons, the last move, pointer presses and releases) to
 * the sets that the query methods in the header read. Presses and releases seen between two
 * BeginFrame calls therefore show up together, and the down and up sets last until the next call.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace rescue {
namespace {
struct KeyNameEntry { Key key; std::string_view name; };
// Only keys whose names can't be worked out from their enum value; letters, digits and F1 to F12
// are computed in KeyFromName and KeyName. The array size must grow with a new entry.
constexpr std::array<KeyNameEntry, 10> kNamed = {{
    {Key::Space, "space"}, {Key::Escape, "escape"}, {Key::Return, "return"}, {Key::Backspace, "backspace"},
    {Key::Tab, "tab"}, {Key::Left, "left"}, {Key::Right, "right"}, {Key::Up, "up"}, {Key::Down, "down"},
    {Key::Unknown, "unknown"}}};
struct PadButtonNameEntry { PadButton button; std::string_view name; };
constexpr std::array<PadButtonNameEntry, 17> kPadButtons = {{
    {PadButton::A, "a"}, {PadButton::B, "b"}, {PadButton::X, "x"}, {PadButton::Y, "y"},
    {PadButton::Back, "back"}, {PadButton::Start, "start"}, {PadButton::Guide, "guide"},
    {PadButton::LeftStick, "left_stick"}, {PadButton::RightStick, "right_stick"},
    {PadButton::LeftShoulder, "left_shoulder"}, {PadButton::RightShoulder, "right_shoulder"},
    {PadButton::DpadUp, "dpad_up"}, {PadButton::DpadDown, "dpad_down"}, {PadButton::DpadLeft, "dpad_left"},
    {PadButton::DpadRight, "dpad_right"}, {PadButton::LeftTrigger, "left_trigger"},
    {PadButton::RightTrigger, "right_trigger"}}};
}  // namespace

std::optional<PadButton> PadButtonFromName(std::string_view raw) {
  std::string name(raw);
  // The lambda takes unsigned char because std::tolower is undefined for negative char values,
  // which non-ASCII bytes can be.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const auto& e : kPadButtons)
    if (e.name == name) return e.button;
  return std::nullopt;
}

std::string PadButtonName(PadButton button) {
  for (const auto& e : kPadButtons)
    if (e.button == button) return std::string(e.name);
  return "unknown";
}

std::string InputDeviceName(InputDevice device) {
  switch (device) {
    case InputDevice::Keyboard: return "keyboard";
    case InputDevice::Gamepad: return "gamepad";
    case InputDevice::Pointer: break;
  }
  return "pointer";
}

std::optional<Key> KeyFromName(std::string_view raw) {
  std::string name(raw);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  // "unknown" is in the table so that KeyName can print it, but it is refused here: reading that
  // name gives no key.
  for (const auto& e : kNamed)
    if (e.name == name && e.key != Key::Unknown) return e.key;
  // Second spellings, accepted on input only: "enter" gives Key::Return, which KeyName writes back
  // as "return".
  if (name == "enter") return Key::Return;
  if (name == "esc") return Key::Escape;
  // Needs the letters to stay consecutive in the enum: "c" is Key::A + 2. The digits and function
  // keys rest on the same rule.
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
    return static_cast<Key>(static_cast<int>(Key::A) + (name[0] - 'a'));
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
    return static_cast<Key>(static_cast<int>(Key::Num0) + (name[0] - '0'));
  // A lone "f" was already taken as the letter above. For "f12", n goes 1, then 12, giving F1 +
  // 11.
  if (name.size() >= 2 && name[0] == 'f') {
    int n = 0;
    for (size_t i = 1; i < name.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
      n = n * 10 + (name[i] - '0');
      if (n > 12) return std::nullopt;  // also keeps a long number from overflowing
    }
    // "f0" arrives with n at 0 and falls through to no key, while "f03" reads as F3.
    if (n >= 1 && n <= 12) return static_cast<Key>(static_cast<int>(Key::F1) + n - 1);
  }
  return std::nullopt;
}

std::string KeyName(Key key) {
  for (const auto& e : kNamed)
    if (e.key == key) return std::string(e.name);
  int k = static_cast<int>(key);
  if (k >= static_cast<int>(Key::A) && k <= static_cast<int>(Key::Z))
    return std::string(1, static_cast<char>('a' + k - static_cast<int>(Key::A)));
  if (k >= static_cast<int>(Key::Num0) && k <= static_cast<int>(Key::Num9))
    return std::string(1, static_cast<char>('0' + k - static_cast<int>(Key::Num0)));
  if (k >= static_cast<int>(Key::F1) && k <= static_cast<int>(Key::F12))
  {
    std::string name = "f";
    name += std::to_string(k - static_cast<int>(Key::F1) + 1);
    return name;
  }
  return "unknown";
}

void Input::QueueKey(Key key, bool down) { keyQueue_.push_back({key, down}); }
void Input::QueueButton(PadButton button, bool down) { buttonQueue_.push_back({button, down}); }
void Input::QueuePointer(PointerEvent event) { pointerQueue_.push_back(event); }
// Keeps just the latest position, so several moves between two frames collapse into one.
void Input::QueuePointerMove(Vec2 position) { moveQueue_ = position; }

std::vector<PointerEvent> Input::BeginFrame() {
  // The observer gets its copy before anything is applied or cleared, so a recorder sees the raw
  // events, including repeats that change no state.
  if (observer_ && (!keyQueue_.empty() || !buttonQueue_.empty() || moveQueue_ || !pointerQueue_.empty())) {
    Applied applied;
    for (const KeyEvent& e : keyQueue_) applied.keys.emplace_back(e.key, e.down);
    for (const ButtonEvent& e : buttonQueue_) applied.buttons.emplace_back(e.button, e.down);
    applied.move = moveQueue_;
    applied.pointers = pointerQueue_;
    observer_(applied);
  }
  downThisFrame_.clear();
  upThisFrame_.clear();
  for (const KeyEvent& e : keyQueue_) {
    if (e.down) {
      // A repeated down event for a key already held is not a new press: insert reports false and
      // KeyDown stays false. A press and release in the same frame set both KeyDown and KeyUp and
      // leave KeyHeld false.
      if (held_.insert(e.key).second) downThisFrame_.insert(e.key);
      lastDevice_ = InputDevice::Keyboard;
    } else if (held_.erase(e.key)) {
      upThisFrame_.insert(e.key);
    }
  }
  keyQueue_.clear();
  buttonsDown_.clear();
  buttonsUp_.clear();
  for (const ButtonEvent& e : buttonQueue_) {
    if (e.down) {
      if (buttonsHeld_.insert(e.button).second) buttonsDown_.insert(e.button);
      lastDevice_ = InputDevice::Gamepad;
    } else if (buttonsHeld_.erase(e.button)) {
      buttonsUp_.insert(e.button);
    }
  }
  buttonQueue_.clear();
  // Applied before the pointer events, so the position of a press or release in the same frame
  // wins over the move.
  if (moveQueue_) pointerPosition_ = *moveQueue_;
  moveQueue_.reset();
  std::vector<PointerEvent> events;
  events.swap(pointerQueue_);
  for (const PointerEvent& e : events) {
    pointerPosition_ = e.position;
    // Pointers come last, so a pointer press beats a key or button press of the same frame as the
    // last device.
    if (e.down) lastDevice_ = InputDevice::Pointer;
    // Held by pointer id, so lifting one of two fingers leaves pointerHeld() true.
    if (e.down) pointersHeld_.insert(e.pointerId);
    else pointersHeld_.erase(e.pointerId);
  }
  return events;
}

}  // namespace rescue
