#pragma once
#include "platform/scene/Component.h"
#include "platform/fields/Fields.h"

namespace rescue {

// Play-testing aid: while the A key is held the game runs at timeScaleFactor, with the physics
// step scaled alike; releasing A brings back the time scale and step taken at the first frame.
// Between presses it leaves the clock alone, so the pause page and the tutorials can still
// freeze the game.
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
