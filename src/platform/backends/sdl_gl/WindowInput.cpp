/*
 * Drains the SDL event queue on each Poll and turns the events into keys, buttons and pointers
 * queued on Input, or into quit and focus calls on the application. Handle sorts the events. Pad
 * buttons, stick pushes and trigger pulls all meet in PadButtonChange, which merges every
 * controller into one set of held buttons. Mouse and finger positions go through the window's
 * letterbox: a press over the bars is dropped, while moves and releases are clamped into the
 * picture.
 */
#include "platform/backends/sdl_gl/WindowInput.h"

#include <SDL.h>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/backends/sdl_gl/SdlWindow.h"

namespace rescue::gl {

// Letters, digits and function keys are mapped by their offset, so Key must keep A to Z, Num0 to
// Num9 and F1 to F12 as unbroken runs. SDLK_c is two past SDLK_a and gives the key two past
// Key::A. A key with no match gives nullopt, and Handle drops it.
std::optional<Key> KeyFromSdl(int k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Return;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    default: return std::nullopt;
  }
}

std::optional<PadButton> PadButtonFromSdl(int b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return std::nullopt;
  }
}

WindowInput::~WindowInput() {
  // The handles are closed while the controller subsystem is still up.
  for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
  if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void WindowInput::StartControllers() {
  controllersStarted_ = true;
  // Controllers already plugged in arrive as added events, like the ones plugged in later.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warning(std::string("game controllers are not available: ") + SDL_GetError());
    controllersStarted_ = false;
  }
}

// Input hears of a button when the first controller presses it and again when the last one lets
// go. If pads 0 and 1 both hold A, letting go on 0 queues nothing and letting go on 1 queues the
// release.
void WindowInput::PadButtonChange(int controller, PadButton button, bool down, Input& input) {
  auto heldByAnyone = [&] {
    for (auto& [id, held] : padHeld_)
      if (held.count(button)) return true;
    return false;
  };
  if (down) {
    if (padHeld_[controller].count(button)) return;
    // Asked before the insert; afterwards this pad's own press would count and no press would ever
    // be queued.
    bool was = heldByAnyone();
    padHeld_[controller].insert(button);
    if (!was) input.QueueButton(button, true);
  } else {
    // Erase returns 0 when this pad was not holding the button, so a stray release ends here.
    if (!padHeld_[controller].erase(button)) return;
    if (!heldByAnyone()) input.QueueButton(button, false);
  }
}

void WindowInput::ControllerGone(int controller, Input& input) {
  // Whatever it held is let go: a pulled cable must not leave the band running.
  if (auto it = padHeld_.find(controller); it != padHeld_.end()) {
    // Walks a copy, because PadButtonChange erases from the very set that is being let go.
    std::set<PadButton> held = it->second;
    for (PadButton b : held) PadButtonChange(controller, b, false, input);
    padHeld_.erase(controller);
  }
  // The stick states need no release of their own: their d-pad presses were in padHeld_ and were
  // let go above.
  stick_.erase({controller, false});
  stick_.erase({controller, true});
  if (auto it = controllers_.find(controller); it != controllers_.end()) {
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
    Log::Info("game controller unplugged");
  }
}

void WindowInput::StickAxis(int controller, bool vertical, int value, Input& input) {
  // Pushed past about 60% it is a d-pad press; back under 30% a release, so drift does nothing.
  int& at = stick_[{controller, vertical}];
  // Between the two thresholds the old state stays: after 21000, a value of 15000 keeps 1 and 9000
  // gives 0. A jump from 21000 to -21000 goes from 1 straight to -1, so the old direction is
  // released before the new one is pressed.
  int now = value > 20000 ? 1 : value < -20000 ? -1 : (value > -10000 && value < 10000) ? 0 : at;
  if (now == at) return;
  // Screen y runs down: a stick pushed up reads negative.
  const PadButton less = vertical ? PadButton::DpadUp : PadButton::DpadLeft;
  const PadButton more = vertical ? PadButton::DpadDown : PadButton::DpadRight;
  if (at != 0) PadButtonChange(controller, at < 0 ? less : more, false, input);
  at = now;
  if (at != 0) PadButtonChange(controller, at < 0 ? less : more, true, input);
}

// With clamp set there is always a value, which is why the release code can use the result
// unchecked; without it a point over the bars gives nullopt.
std::optional<Vec2> WindowInput::Logical(float x, float y, bool clamp) const {
  Letterbox lb = window_.letterbox();
  if (clamp) return lb.ToLogicalClamped(x, y);
  Vec2 p;
  if (!lb.ToLogical(x, y, p)) return std::nullopt;
  return p;
}

// A finger keeps its id from press to release. With create false, -1 means no press is on record
// for it, as when it landed on the bars.
int WindowInput::FingerPointer(int64_t finger, bool create) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  // The lowest id from 1 up that no finger holds now.
  int id = 1;
  // The map is ordered by finger and not by id, so each clash raises the id by one and starts the
  // walk again. With 1 and 3 held, a new finger gets 2.
  for (bool taken = true; taken; ) {
    taken = false;
    for (auto& [f, p] : fingers_)
      if (p == id) { taken = true; ++id; break; }
  }
  fingers_[finger] = id;
  return id;
}

void WindowInput::Poll(Input& input) {
  // The first frame goes out before the controllers start: their start looks for devices and reads
  // the mapping table, time the first picture need not wait for. Pads already plugged in arrive
  // as added events a frame later, as ever.
  if (!controllersStarted_ && polledOnce_) StartControllers();
  polledOnce_ = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e, input);
}

void WindowInput::Handle(const SDL_Event& e, Input& input) {
  switch (e.type) {
    case SDL_QUIT: app_.Quit(); break;
    case SDL_WINDOWEVENT:
      // Minimising counts as looking away, whatever the window system says of the focus.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        if (raiseFocus_) app_.RaiseFocus(false);
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        if (raiseFocus_) app_.RaiseFocus(true);
      }
      else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized_ = true;
      else if (e.window.event == SDL_WINDOWEVENT_CLOSE) app_.Quit();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      // A held key queues one press, not one for each system repeat.
      if (down && e.key.repeat) break;
      // The symbol follows the keyboard layout, so a key counts by its letter and not by its place
      // on the board.
      auto key = KeyFromSdl(e.key.keysym.sym);
      if (!key) break;
      input.QueueKey(*key, down);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      // `which` is the device index here; later events name the instance id.
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (!c) break;
      int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      // SDL counts the opens of a device, so the close below undoes only the open just made and
      // the stored handle stays good.
      if (controllers_.count(id)) {
        SDL_GameControllerClose(c);  // the same controller told twice keeps its one handle
        break;
      }
      controllers_[id] = c;
      const char* name = SDL_GameControllerName(c);
      Log::Info(std::string("game controller plugged in: ") + (name ? name : "unnamed"));
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: ControllerGone(e.cdevice.which, input); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (auto b = PadButtonFromSdl(e.cbutton.button))
        PadButtonChange(e.cbutton.which, *b, e.type == SDL_CONTROLLERBUTTONDOWN, input);
      break;
    case SDL_CONTROLLERAXISMOTION: {
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        StickAxis(e.caxis.which, e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY, e.caxis.value, input);
        break;
      }
      PadButton trigger;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) trigger = PadButton::RightTrigger;
      else if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) trigger = PadButton::LeftTrigger;
      else break;
      // Past half way is a press; back under a quarter a release, so a shaky finger does not flicker.
      bool held = padHeld_.count(e.caxis.which) && padHeld_[e.caxis.which].count(trigger);
      // Trigger values run from 0 to 32767: a pull to 17000 presses, easing back to 10000 keeps
      // the hold and 8000 releases it.
      if (!held && e.caxis.value > 16384) PadButtonChange(e.caxis.which, trigger, true, input);
      else if (held && e.caxis.value < 8192) PadButtonChange(e.caxis.which, trigger, false, input);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
      if (auto p = Logical(float(e.button.x), float(e.button.y), false)) {
        // Set only for a press inside the picture, so the release of a press on the bars is not
        // queued.
        mouseDown_ = true;
        // The mouse is pointer 0 and fingers count from 1, so their ids cannot clash.
        input.QueuePointer({0, *p, true});
      }
      break;
    case SDL_MOUSEBUTTONUP:
      // A release always arrives for a press that did, even over the bars.
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
      mouseDown_ = false;
      input.QueuePointer({0, *Logical(float(e.button.x), float(e.button.y), true), false});
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      if (auto p = Logical(float(e.motion.x), float(e.motion.y), true)) input.QueuePointerMove(*p);
      break;
    case SDL_FINGERDOWN: {
      int w = 0, h = 0;
      window_.WindowSize(w, h);
      // Finger positions are fractions of the window: 0.5 across an 800 wide window is 400. Only a
      // touch inside the picture gets an id, so the later motion and release of one that began on
      // the bars are ignored.
      if (auto p = Logical(e.tfinger.x * float(w), e.tfinger.y * float(h), false))
        input.QueuePointer({FingerPointer(e.tfinger.fingerId, true), *p, true});
      break;
    }
    case SDL_FINGERUP: {
      int id = FingerPointer(e.tfinger.fingerId, false);
      if (id < 0) break;
      // Frees the id for the next finger to land; the local copy still names it in the release
      // below.
      fingers_.erase(e.tfinger.fingerId);
      int w = 0, h = 0;
      window_.WindowSize(w, h);
      input.QueuePointer({id, *Logical(e.tfinger.x * float(w), e.tfinger.y * float(h), true), false});
      break;
    }
    case SDL_FINGERMOTION: {
      if (FingerPointer(e.tfinger.fingerId, false) < 0) break;
      int w = 0, h = 0;
      window_.WindowSize(w, h);
      if (auto p = Logical(e.tfinger.x * float(w), e.tfinger.y * float(h), true)) input.QueuePointerMove(*p);
      break;
    }
    default: break;
  }
}

}  // namespace rescue::gl
