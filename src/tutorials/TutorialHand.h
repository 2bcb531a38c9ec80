#pragma once
#include "platform/core/Vec2.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/EnumNames.h"
#include "platform/fields/Fields.h"

namespace rescue {

class UiRect;
class Image;

// How the tutorial's finger shows the gesture: pressing and holding, tapping quickly, or pointing
// at a button.
enum class HandGesture { Hold, Tap, Point };
RESCUE_ENUM_NAMES(HandGesture, {HandGesture::Hold, "Hold"}, {HandGesture::Tap, "Tap"}, {HandGesture::Point, "Point"})

// Moves the finger of a tutorial overlay on its own UiRect. The game is frozen while an overlay
// shows, so it runs on unscaled time.
class TutorialHand : public Component {
 public:
  HandGesture gesture = HandGesture::Tap;
  Ref<UiRect> ripple;  // a ring that swells where the finger touches; optional
  Vec2 pointFrom{60, -60};  // Point: the finger moves from this offset toward its place

  void OnCreate() override;
  void OnShown() override;
  void OnFrame() override;

  static void Describe(Fields<TutorialHand>& f);

 private:
  void Pose(float t);
  Vec2 base_{};
  Vec2 rippleSize_{};
  float time_ = 0;
  bool hasBase_ = false;
};

}  // namespace rescue
