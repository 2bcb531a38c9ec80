// Animator controller files.
#include "FuzzSupport.h"
#include "platform/animation/AnimatorController.h"
#include "platform/loading/TemplateCache.h"

using namespace rescue;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  auto json = ParseJsonText(std::string(reinterpret_cast<const char*>(data), size), "animators/fuzz.json");
  // Only text that is valid JSON gets as far as the controller parser; a rejected input is a
  // normal outcome and also returns 0.
  if (json.ok()) (void)ParseAnimatorController(json.value(), "animators/fuzz.json");
  return 0;
}
