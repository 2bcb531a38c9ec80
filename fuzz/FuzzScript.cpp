// Scripts: checked, then run for a few frames against a small scene.
#include <sstream>

#include "FuzzWorld.h"
#include "app/ScriptHooks.h"
#include "app/ScriptRunner.h"
#include "platform/loading/SceneManager.h"
#include "platform/loading/TemplateCache.h"

using namespace rescue;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  auto json = ParseJsonText(std::string(reinterpret_cast<const char*>(data), size), "fuzz-script.json");
  if (!json.ok()) return 0;
  auto script = ParseScript(json.value());
  if (!script.ok()) return 0;
  // The world and its scene are made only for a script that passed both parsers, which keeps
  // rejected inputs cheap.
  auto world = fuzz::FuzzWorldFor();
  if (!world->scenes().LoadNow("Sandbox")) return 0;
  std::ostringstream out;
  ScriptRun run(script.value(), GameScriptHooks(*world), out);
  // BeforeFrame acts ahead of each tick and can end the run early; otherwise it stops after 120
  // ticks, two simulated seconds.
  for (int frame = 0; frame < 120 && run.BeforeFrame(*world); ++frame) world->Tick(1.0f / 60.0f);
  return 0;
}
