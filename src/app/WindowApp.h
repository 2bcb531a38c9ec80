#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace rescue {

class World;

// How the windowed game runs; filled from the command line by the app.
struct WindowOptions {
  std::optional<int> width, height;        // --window WxH; else the remembered size, else 450 x 870
  bool fullscreen = false;                 // --fullscreen
  bool mute = false;                       // --mute: the null sound back end
  std::filesystem::path dataDir;           // settings.json lives here; empty: resolved as saves are
  std::filesystem::path screenshot;        // --screenshot FILE: write the frame at screenshotAt, then quit
  double screenshotAt = 0;                 // --at SECONDS of game time
  bool realtime = false;                   // --realtime: draw every frame of a screenshot run, not only the last half second
  bool pauseOnFocusLoss = true;            // the game hears when the window loses focus (false: runs driven by a script or autoplay)
  bool hiddenWindow = false;               // no window on screen (benchmarks); drawing still happens
  float fixedDt = 0;                       // > 0: every frame steps this long (a recorded run), not the clock's time
  // Called before every frame's Tick (a script runner drives the windowed game from here);
  // returning false ends the run.
  std::function<bool(World&)> beforeFrame;
  // Called by OpenGameWindow once the video system has found a display, before the window and its
  // GL context open (the app starts opening the sound device here, beside them).
  std::function<void()> displayFound;
  // Called once the window is open, before the first frame (the app puts the sound device in).
  std::function<void(World&)> opened;
};

// The open window with its renderer and what it draws with (sprites, font, rig clips).
struct GameWindow;
struct GameWindowDeleter {
  void operator()(GameWindow* window) const;
};
using GameWindowPtr = std::unique_ptr<GameWindow, GameWindowDeleter>;

// Opens the window at the size the options or the remembered settings give, and starts the
// renderer. Touches no world, so the app can fill its world on another thread meanwhile. Null
// (with a message) when the window or the renderer cannot start.
GameWindowPtr OpenGameWindow(const WindowOptions& options, const std::filesystem::path& assets);

// Plugs the window's renderer, input and sound into the world and runs the frame loop (poll,
// Tick, draw, present) until the game quits. Returns the process exit status: 0, or 1 when the
// screenshot cannot be written or the run ends before it (with a message).
int RunWindowedGame(World& world, GameWindow& window, const WindowOptions& options);
// Both: also 1 when the window or the renderer cannot start.
int RunWindowedGame(World& world, const WindowOptions& options);

}  // namespace rescue
