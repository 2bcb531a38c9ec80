// Template files: loaded through a scene that places one, then copied at run time.
#include "FuzzWorld.h"
#include "platform/loading/SceneLoader.h"
#include "platform/loading/SceneManager.h"
#include "platform/loading/TemplateCache.h"

using namespace rescue;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  const std::filesystem::path assets = fuzz::FuzzAssets();
  fuzz::WriteBytes(assets / "templates" / "fuzz-input.json", data, size);
  // The scene's text never changes, so it is written once per process, while the template it names
  // is rewritten for each input above.
  static const std::filesystem::path scene = [&] {
    std::filesystem::path f = assets / "scenes" / "fuzz-template.json";
    const std::string body =
        R"({ "format": 1, "objects": [ { "template": "templates/fuzz-input.json", "id": "a", "position": [1, 0, 2] } ] })";
    fuzz::WriteBytes(f, reinterpret_cast<const uint8_t*>(body.data()), body.size());
    return f;
  }();
  auto world = fuzz::FuzzWorldFor();
  if (!world->scenes().LoadFile(scene)) return 0;
  fuzz::RunFrames(*world, 2);
  auto tmpl = world->scenes().templates().Get("templates/fuzz-input.json");
  // The scene has already placed one copy at (1, 0, 2). This second one, at (3, 0, 0), takes the
  // run-time path into a world that is already ticking, and gets two frames of its own.
  if (tmpl.ok()) {
    (void)InstantiateTemplate(*world, *tmpl.value(), {3, 0, 0}, Quat::Identity(), nullptr);
    fuzz::RunFrames(*world, 2);
  }
  return 0;
}
