#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/sdl_gl/Atlas.h"
#include "platform/backends/sdl_gl/Font.h"
#include "platform/backends/sdl_gl/RigClip.h"

namespace rescue::gl {

// What the window draws with that needs no GL context: the sprite atlas with the font baked in,
// and the rig clips. Pure CPU work, so the app builds it on a worker while the window and its
// context open (most of the time before the first picture goes to the driver's start-up).
struct WindowAssets {
  Atlas atlas{1024};
  std::unique_ptr<Font> font;  // null when the font file is missing: text is not drawn
  RigClipLibrary clips;
  // What went wrong, for the caller to log on its own thread in a fixed order.
  std::vector<std::string> problems;

  static std::unique_ptr<WindowAssets> Build(const std::filesystem::path& fontFile, const std::filesystem::path& animations);
};

}  // namespace rescue::gl
