#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/backends/sdl_gl/SdlWindow.h"
#include "platform/backends/sdl_gl/WindowInput.h"

using namespace rescue;
using namespace rescue::gl;

namespace {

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
  EXPECT_EQ(backs, 1);
  source.Handle(KeyEvent(SDL_KEYUP, SDLK_SPACE), input);
  input.BeginFrame();
  EXPECT_FALSE(input.KeyHeld(Key::Space));
  EXPECT_TRUE(input.KeyHeld(Key::A));

  source.Handle(Window(SDL_WINDOWEVENT_SIZE_CHANGED), input);
  EXPECT_TRUE(source.TakeResized());
  EXPECT_FALSE(source.TakeResized());

  source.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST), input);
  source.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED), input);
  source.Handle(Window(SDL_WINDOWEVENT_MINIMIZED), input);  // minimised counts as looking away
  EXPECT_EQ(focus, (std::vector<bool>{false, true, false}));
  // A run driven by a script or autoplay hears nothing of the focus.
  source.SetRaisesFocus(false);
  source.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST), input);
  source.Handle(Window(SDL_WINDOWEVENT_MINIMIZED), input);
  EXPECT_EQ(focus.size(), 3u);
  EXPECT_FALSE(app.quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  source.Handle(quit, input);
  EXPECT_TRUE(app.quitRequested());
}

TEST(WindowInput, MapsKeysItKnowsAndIgnoresTheRest) {
  EXPECT_EQ(KeyFromSdl(SDLK_z), Key::Z);
  EXPECT_EQ(KeyFromSdl(SDLK_7), Key::Num7);
  EXPECT_EQ(KeyFromSdl(SDLK_F12), Key::F12);
  EXPECT_EQ(KeyFromSdl(SDLK_KP_ENTER), Key::Return);
  EXPECT_EQ(KeyFromSdl(SDLK_LSHIFT), std::nullopt);
}
