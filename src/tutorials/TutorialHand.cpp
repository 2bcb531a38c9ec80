/*
 * Animates a pointing hand and its optional ring from the time since it was shown. Pose turns that
 * time into a press and a spread amount for the chosen gesture, then applies them to the position
 * and size captured in OnCreate. Working from those captured values each frame keeps the offsets
 * from adding up.
 */
#include "tutorials/TutorialHand.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Clock.h"
#include "platform/scene/SceneObject.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/UiRect.h"

namespace rescue {

void TutorialHand::OnCreate() {
  if (UiRect* rect = object().Get<UiRect>()) {
    base_ = rect->anchoredPosition();
    hasBase_ = true;
  }
  if (ripple) rippleSize_ = ripple->sizeDelta();
}

void TutorialHand::OnShown() {
  time_ = 0;
  Pose(0);
}

void TutorialHand::OnFrame() {
  time_ += clock().unscaledDeltaTime();
  Pose(time_);
}

void TutorialHand::Pose(float t) {
  UiRect* rect = object().Get<UiRect>();
  if (!rect || !hasBase_) return;
  // press: 0 = finger up, 1 = finger on the screen; grow: how far the ring has spread (0..1).
  float press = 0, grow = 0;
  Vec2 offset{};
  switch (gesture) {
    case HandGesture::Hold: {
      const float c = std::fmod(t, 2.0f);  // press, hold, lift
      // Presses until 0.3, holds until 1.6, lifts until 1.9, then rests until 2. At c = 1.75 press
      // is 1 - 0.15 / 0.3 = 0.5.
      press = c < 0.3f ? c / 0.3f : c < 1.6f ? 1 : std::max(0.0f, 1 - (c - 1.6f) / 0.3f);
      grow = c < 0.3f ? 0 : std::min(1.0f, (c - 0.3f) / 1.3f);
      break;
    }
    case HandGesture::Tap: {
      const float c = std::fmod(t, 0.45f) / 0.45f;
      // Press peaks at 1 when c = 0.5, while the ring keeps spreading through the whole tap.
      press = c < 0.5f ? c * 2 : 2 - c * 2;
      grow = c;
      break;
    }
    case HandGesture::Point: {
      // Swings between 0 and 1 about every 1.26 seconds. It starts at 0.5, so the default
      // pointFrom first gives the offset (30, -30).
      const float c = 0.5f + 0.5f * std::sin(t * 5);
      offset = {pointFrom.x * (1 - c), pointFrom.y * (1 - c)};
      press = c;
      grow = c;
      break;
    }
  }
  rect->SetAnchoredPosition({base_.x + offset.x, base_.y + offset.y - 24 * press});
  if (ripple) {
    // The ring goes from 0.4 to 1.3 times its captured size.
    const float s = 0.4f + 0.9f * grow;
    ripple->SetSizeDelta({rippleSize_.x * s, rippleSize_.y * s});
    if (Image* img = ripple->object().Get<Image>()) {
      Color c = img->color();
      // Fades from 1 at no spread to 0.1 at full spread, and is hidden while the finger is up.
      c.a = press > 0.05f ? 0.9f * (1 - grow) + 0.1f : 0;
      img->SetColor(c);
    }
  }
}

void TutorialHand::Describe(Fields<TutorialHand>& f) {
  f.Field("gesture", &TutorialHand::gesture).Field("ripple", &TutorialHand::ripple).Field("pointFrom", &TutorialHand::pointFrom);
}

}  // namespace rescue
