#include "platform/backends/sdl_gl/WindowInput.h"

#include <SDL.h>

#include "platform/app/Application.h"
#include "platform/backends/sdl_gl/SdlWindow.h"

namespace rescue::gl {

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

std::optional<Vec2> WindowInput::Logical(float x, float y, bool clamp) const {
  Letterbox lb = window_.letterbox();
  if (clamp) return lb.ToLogicalClamped(x, y);
  Vec2 p;
  if (!lb.ToLogical(x, y, p)) return std::nullopt;
  return p;
}

int WindowInput::FingerPointer(int64_t finger, bool create) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  // The lowest id from 1 up that no finger holds now.
  int id = 1;
  for (bool taken = true; taken; ) {
    taken = false;
    for (auto& [f, p] : fingers_)
      if (p == id) { taken = true; ++id; break; }
  }
  fingers_[finger] = id;
  return id;
}

void WindowInput::Poll(Input& input) {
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
      if (down && e.key.repeat) break;
      auto key = KeyFromSdl(e.key.keysym.sym);
      if (!key) break;
      input.QueueKey(*key, down);
      if (down && *key == Key::Escape) app_.RaiseBack();
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
      if (auto p = Logical(float(e.button.x), float(e.button.y), false)) {
        mouseDown_ = true;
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
      if (auto p = Logical(e.tfinger.x * float(w), e.tfinger.y * float(h), false))
        input.QueuePointer({FingerPointer(e.tfinger.fingerId, true), *p, true});
      break;
    }
    case SDL_FINGERUP: {
      int id = FingerPointer(e.tfinger.fingerId, false);
      if (id < 0) break;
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
