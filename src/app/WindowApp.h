#pragma once
#include <filesystem>
#include <functional>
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
  // Called once the window is open, before the first frame (the app puts the sound device in).
  std::function<void(World&)> opened;
};

// Opens the window, plugs the renderer, input and sound into the world, and runs the frame loop
// (poll, Tick, draw, present) until the game quits. Returns the process exit status: 0, or 1 when
// the window or the renderer cannot start, or the screenshot cannot be written or the run ends
// before it (with a message).
int RunWindowedGame(World& world, const WindowOptions& options);

}  // namespace rescue
