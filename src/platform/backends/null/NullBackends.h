#pragma once
#include <memory>

#include "platform/backends/null/NullAudioOutput.h"
#include "platform/engine/EngineServices.h"

namespace rescue {

// Every device as its null back end: no window, no sound card, no GPU. Headless runs (chosen in
// src/app) and every test world use these.
inline EngineBackends NullBackends() {
  EngineBackends backends;
  backends.audio = std::make_unique<NullAudioOutput>();
  return backends;
}

}  // namespace rescue
