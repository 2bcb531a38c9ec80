/*
 * Scales a rect by half a sine wave over the animator's progress through one named state. The size
 * is worked out from the one recorded at creation, never from the present one, so swells can't add
 * up.
 */
#include "ui/AnimatorPop.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/animation/Animator.h"
#include "platform/scene/SceneObject.h"
#include "platform/widgets/UiRect.h"

namespace rescue {

void AnimatorPop::OnCreate() {
  if (UiRect* rect = object().Get<UiRect>()) {
    baseSize_ = rect->sizeDelta();
    haveBase_ = true;
  }
}

void AnimatorPop::OnAfterFrame() {
  UiRect* rect = object().Get<UiRect>();
  Animator* animator = object().Get<Animator>();
  if (!rect || !animator || !haveBase_) return;
  float swell = 0;
  if (animator->isActiveAndEnabled() && animator->currentState() == state) {
    // A looping state swells once per loop.
    float t = std::fmod(std::max(animator->normalizedTime(), 0.0f), 1.0f);
    // With grow 0.4, t = 0.5 gives a swell of 0.4, so a width of 100 becomes 140; t = 0 gives the
    // resting size.
    swell = grow * std::sin(std::numbers::pi_v<float> * t);
  }
  Vec2 size{baseSize_.x * (1 + swell), baseSize_.y * (1 + swell)};
  if (size.x != rect->sizeDelta().x || size.y != rect->sizeDelta().y) rect->SetSizeDelta(size);
}

void AnimatorPop::Describe(Fields<AnimatorPop>& f) { f.Field("state", &AnimatorPop::state).Field("grow", &AnimatorPop::grow); }

}  // namespace rescue
