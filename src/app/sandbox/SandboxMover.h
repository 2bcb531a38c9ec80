#pragma once
#include "platform/core/Vec3.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/fields/Fields.h"

namespace rescue {

// The sandbox scene's sample: moves its object at a steady speed and counts pulses from a routine.
class SandboxMover : public Component {
 public:
  Vec3 velocity{1, 0, 0};   // metres per second
  float pulseInterval = 1;  // seconds of game time
  int pulses = 0;

  void OnFirstFrame() override;
  void OnFrame() override;
  void ResetPulses() { pulses = 0; }

  static void Describe(Fields<SandboxMover>& f);

 private:
  Routine Pulse();
};

}  // namespace rescue
