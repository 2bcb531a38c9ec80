/*
 * Moves its object by velocity scaled with delta time, while a routine started on the first frame
 * counts pulses independently of that movement.
 */
#include "app/sandbox/SandboxMover.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rescue {

void SandboxMover::OnFirstFrame() { StartRoutine(Pulse()); }

void SandboxMover::OnFrame() { transform().Translate(velocity * clock().deltaTime()); }

Routine SandboxMover::Pulse() {
  // The loop has no exit, but each co_await hands control back until the interval has passed.
  for (;;) {
    co_await Wait(pulseInterval);
    ++pulses;
  }
}

void SandboxMover::Describe(Fields<SandboxMover>& f) {
  f.Field("velocity", &SandboxMover::velocity).Field("pulseInterval", &SandboxMover::pulseInterval);
  f.Field("pulses", &SandboxMover::pulses).Operation("ResetPulses", &SandboxMover::ResetPulses);
}

}  // namespace rescue
