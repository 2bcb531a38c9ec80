// The window settings file in the data folder: read at start, rewritten at the end.
#include "FuzzSupport.h"
#include "platform/backends/sdl_gl/WindowSettings.h"

using namespace rescue;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  const std::filesystem::path dir = fuzz::Scratch() / "settings";
  std::filesystem::remove_all(dir);
  fuzz::WriteBytes(dir / "settings.json", data, size);
  gl::WindowSettings settings = gl::WindowSettings::Load(dir);
  (void)settings.Save(dir);
  (void)gl::WindowSettings::Load(dir);
  return 0;
}
