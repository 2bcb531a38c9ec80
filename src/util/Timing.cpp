#include "util/Timing.h"

#include "platform/input/Input.h"
#include "platform/scene/World.h"

namespace rescue {

namespace {
constexpr float kPhysicsStepAtScaleOne = 0.02f;  // seconds
}

void Timing::OnFirstFrame() {
  timeScale = clock().timeScale();
  fixedTimeScale = clock().physicsStep();
}

void Timing::OnFrame() {
  Clock& c = world().clock();
  if (world().input().KeyHeld(Key::A)) {
    c.SetTimeScale(timeScaleFactor);
    // A factor of 0 (or below) freezes the game; the clock keeps its last step then, since a step
    // of 0 s could never advance.
    c.SetPhysicsStep(c.timeScale() * kPhysicsStepAtScaleOne);
  } else if (world().input().KeyUp(Key::A)) {
    c.SetTimeScale(timeScale);
    c.SetPhysicsStep(fixedTimeScale);
  }
}

void Timing::Describe(Fields<Timing>& f) {
  f.Field("timeScaleFactor", &Timing::timeScaleFactor)
      .Field("timeScale", &Timing::timeScale)
      .Field("fixedTimeScale", &Timing::fixedTimeScale);
}

}  // namespace rescue
