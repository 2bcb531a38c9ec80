#pragma once
#include "platform/scene/Component.h"
#include "platform/scenes/Fields.h"

namespace rescue {

// Play-testing aid: while the A key is held the game runs at timeScaleFactor, with the physics
// step scaled alike; otherwise the time scale and step taken at the first frame come back. It
// writes both every frame, so any other change of the time scale (pause, tutorials) lasts only
// until its next frame.
class Timing : public Component {
 public:
  float timeScaleFactor = 0;

  void OnFirstFrame() override;
  void OnFrame() override;

  static void Describe(Fields<Timing>& f);

 private:
  float timeScale = 1;
  float fixedTimeScale = 0.02f;
};

}  // namespace rescue
