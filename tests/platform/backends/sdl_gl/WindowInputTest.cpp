/*
 * Feeds hand-built SDL events to a WindowInput and checks what comes out on the two sides it
 * serves: key and button state in Input, and focus and quit in Application. Device events go in
 * through Handle, and Input.BeginFrame follows before the state is read. Held state carries over
 * from one step to the next within a test, so the order of the events is part of what is checked.
 * The last test calls the key mapping directly, without any event.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/backends/sdl_gl/SdlWindow.h"
#include "platform/backends/sdl_gl/WindowInput.h"

using namespace rescue;
using namespace rescue::gl;

namespace {

// Only the type, keycode and repeat flag are filled in; the rest stays zero, so a key is
// recognised here by its keycode and not by its scancode.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event Window(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}

}  // namespace

// Keys and window events need no window system: they go straight to the game's input and app.
TEST(WindowInput, KeysBackFocusAndCloseReachTheGame) {
  SdlWindow window;  // never opened
  Application app;
  int backs = 0;
  std::vector<bool> focus;
  app.AddBackListener([&] { ++backs; });
  app.AddFocusListener([&](bool f) { focus.push_back(f); });
  WindowInput source(window, app);
  Input input;

  source.Handle(KeyEvent(SDL_KEYDOWN, SDLK_SPACE), input);
  source.Handle(KeyEvent(SDL_KEYDOWN, SDLK_a), input);
  source.Handle(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE), input);
  source.Handle(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE, true), input);  // auto-repeat is not a new press
  input.BeginFrame();
  EXPECT_TRUE(input.KeyDown(Key::Space));
  EXPECT_TRUE(input.KeyHeld(Key::A));
  EXPECT_TRUE(input.KeyDown(Key::Escape));
  EXPECT_EQ(backs, 0) << "Escape is a key like any; the world makes it the back";
  // Only Space is released. A gets no further event, yet must still be held after the next
  // BeginFrame.
  source.Handle(KeyEvent(SDL_KEYUP, SDLK_SPACE), input);
  input.BeginFrame();
  EXPECT_FALSE(input.KeyHeld(Key::Space));
  EXPECT_TRUE(input.KeyHeld(Key::A));

  source.Handle(Window(SDL_WINDOWEVENT_SIZE_CHANGED), input);
  // Reading the resize flag also clears it, so one size change is reported once: true, then false.
  EXPECT_TRUE(source.TakeResized());
  EXPECT_FALSE(source.TakeResized());

  source.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST), input);
  source.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED), input);
  source.Handle(Window(SDL_WINDOWEVENT_MINIMIZED), input);  // minimised counts as looking away
  EXPECT_EQ(focus, (std::vector<bool>{false, true, false}));
  // A run driven by a script or autoplay hears nothing of the focus.
  source.SetRaisesFocus(false);
  // The list keeps its three entries from before, since neither of these events reaches the
  // listener now.
  source.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST), input);
  source.Handle(Window(SDL_WINDOWEVENT_MINIMIZED), input);
  EXPECT_EQ(focus.size(), 3u);
  // Checked before SDL_QUIT is sent, so that the true below can only come from that event.
  EXPECT_FALSE(app.quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  source.Handle(quit, input);
  EXPECT_TRUE(app.quitRequested());
}

// SDL_Event is a union, so the type decides which member is filled. `what` is an axis for motion
// and a button for presses, and is unused when a device comes or goes. `value` matters only for
// motion and must fit in 16 signed bits.
SDL_Event Pad(Uint32 type, int controller, int what, int value = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_CONTROLLERAXISMOTION) {
    e.caxis.which = controller;
    e.caxis.axis = Uint8(what);
    e.caxis.value = Sint16(value);
  } else if (type == SDL_CONTROLLERDEVICEREMOVED || type == SDL_CONTROLLERDEVICEADDED) {
    e.cdevice.which = controller;
  } else {
    e.cbutton.which = controller;
    e.cbutton.button = Uint8(what);
  }
  return e;
}

// Two controllers share the game's buttons: a button is up only when neither holds it, a pulled
// controller lets go of what it held, and a trigger is a button past half way.
TEST(WindowInput, ControllersPressTogetherAndLetGoWhenPulledOut) {
  SdlWindow window;
  Application app;
  WindowInput source(window, app);
  Input input;
  source.Handle(Pad(SDL_CONTROLLERBUTTONDOWN, 1, SDL_CONTROLLER_BUTTON_A), input);
  source.Handle(Pad(SDL_CONTROLLERBUTTONDOWN, 2, SDL_CONTROLLER_BUTTON_A), input);
  source.Handle(Pad(SDL_CONTROLLERBUTTONDOWN, 2, SDL_CONTROLLER_BUTTON_DPAD_UP), input);
  input.BeginFrame();
  EXPECT_TRUE(input.ButtonDown(PadButton::A));
  EXPECT_TRUE(input.ButtonHeld(PadButton::DpadUp));
  EXPECT_EQ(input.lastDevice(), InputDevice::Gamepad);
  source.Handle(Pad(SDL_CONTROLLERBUTTONUP, 1, SDL_CONTROLLER_BUTTON_A), input);
  input.BeginFrame();
  EXPECT_TRUE(input.ButtonHeld(PadButton::A)) << "the second controller still holds it";
  // No button-up event comes for controller 2, so the removal itself has to release A and the
  // d-pad, and A's release shows as ButtonUp in that frame.
  source.Handle(Pad(SDL_CONTROLLERDEVICEREMOVED, 2, 0), input);
  input.BeginFrame();
  EXPECT_FALSE(input.ButtonHeld(PadButton::A));
  EXPECT_FALSE(input.ButtonHeld(PadButton::DpadUp));
  EXPECT_TRUE(input.ButtonUp(PadButton::A));
  source.Handle(Pad(SDL_CONTROLLERDEVICEREMOVED, 2, 0), input);  // told twice: nothing more
  source.Handle(Pad(SDL_CONTROLLERDEVICEADDED, 99, 0), input);    // no such device: ignored
  input.BeginFrame();
  EXPECT_FALSE(input.ButtonUp(PadButton::A));

  struct Step {
    int value;
    bool held;
  };
  // The order matters because pressing takes a harder pull than holding: 10000 does not press a
  // released trigger, 20000 does, 12000 then keeps it held, and 4000 lets go.
  for (Step s : {Step{10000, false}, Step{20000, true}, Step{12000, true}, Step{4000, false}}) {
    source.Handle(Pad(SDL_CONTROLLERAXISMOTION, 1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, s.value), input);
    input.BeginFrame();
    EXPECT_EQ(input.ButtonHeld(PadButton::RightTrigger), s.held) << s.value;
  }

  // The left stick pushed well over works the d-pad, with the same give as the triggers.
  struct Push {
    int axis, value;
    PadButton button;
    bool held;
  };
  // -30000 is sent twice to check both sides of one swing: right is released and left is pressed.
  // SDL's vertical axis grows downwards, so -25000 is up; that push stays held for the removal
  // check below.
  for (Push p : {Push{SDL_CONTROLLER_AXIS_LEFTX, 8000, PadButton::DpadRight, false},
                 Push{SDL_CONTROLLER_AXIS_LEFTX, 30000, PadButton::DpadRight, true},
                 Push{SDL_CONTROLLER_AXIS_LEFTX, 15000, PadButton::DpadRight, true},
                 Push{SDL_CONTROLLER_AXIS_LEFTX, -30000, PadButton::DpadRight, false},
                 Push{SDL_CONTROLLER_AXIS_LEFTX, -30000, PadButton::DpadLeft, true},
                 Push{SDL_CONTROLLER_AXIS_LEFTX, 0, PadButton::DpadLeft, false},
                 Push{SDL_CONTROLLER_AXIS_LEFTY, -25000, PadButton::DpadUp, true}}) {
    source.Handle(Pad(SDL_CONTROLLERAXISMOTION, 1, p.axis, p.value), input);
    input.BeginFrame();
    EXPECT_EQ(input.ButtonHeld(p.button), p.held) << p.value;
  }
  EXPECT_FALSE(input.ButtonHeld(PadButton::LeftTrigger));
  source.Handle(Pad(SDL_CONTROLLERDEVICEREMOVED, 1, 0), input);
  input.BeginFrame();
  EXPECT_FALSE(input.ButtonHeld(PadButton::DpadUp)) << "a pulled controller's stick lets go too";
}

TEST(WindowInput, MapsKeysItKnowsAndIgnoresTheRest) {
  EXPECT_EQ(KeyFromSdl(SDLK_z), Key::Z);
  EXPECT_EQ(KeyFromSdl(SDLK_7), Key::Num7);
  EXPECT_EQ(KeyFromSdl(SDLK_F12), Key::F12);
  // The keypad's Enter shares the main Return key, while a key with no counterpart, such as left
  // Shift, gives an empty optional.
  EXPECT_EQ(KeyFromSdl(SDLK_KP_ENTER), Key::Return);
  EXPECT_EQ(KeyFromSdl(SDLK_LSHIFT), std::nullopt);
}
