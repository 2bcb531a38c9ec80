// Scene files: parsing, checking, templates they name, instantiating and the first frames.
#include "FuzzWorld.h"
#include "platform/loading/SceneManager.h"

using namespace rescue;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  const std::filesystem::path file = fuzz::FuzzAssets() / "scenes" / "fuzz-input.json";
  fuzz::WriteBytes(file, data, size);
  auto world = fuzz::FuzzWorldFor();
  if (world->scenes().LoadFile(file)) fuzz::RunFrames(*world, 3);
  return 0;
}
