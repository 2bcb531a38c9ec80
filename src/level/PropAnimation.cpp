/*
 * Poses a prop's target each frame from its animator's state and clip time. OnFirstFrame stores
 * the rest position, and OnFrame turns the chosen motion into an offset from it or an angle. The
 * phase carries on through state changes, so a swing or bob keeps its place in the cycle.
 */
#include "level/PropAnimation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/animation/Animator.h"
#include "platform/scene/Clock.h"
#include "platform/core/MathUtil.h"
#include "platform/scene/SceneObject.h"

namespace rescue {
namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;

}  // namespace

void PropAnimation::OnFirstFrame() {
  // Offsets are added to this stored position, not to the current one, so they cannot pile up from
  // frame to frame.
  if (target) base_ = target->transform().localPosition();
}

void PropAnimation::OnFrame() {
  if (!target) return;
  const float dt = clock().deltaTime();
  const bool active = animator && (animator->currentState() == "Active" || animator->currentState() == "Bloop");
  const float t = active ? Clamp01(animator->normalizedTime()) : 0;
  Transform& part = target->transform();

  switch (motion) {
    case PropMotion::Spikes: {
      // Tips peek out of the pit; on "Active" they shoot up at once, hold, and sink back.
      constexpr float down = 0.0f, up = 0.45f;
      float lift = 0;
      // Up in the first tenth, held until 0.7, then down: t 0.05 and t 0.85 both give lift 0.5, a
      // height of 0.225.
      if (active) lift = t < 0.1f ? t / 0.1f : t < 0.7f ? 1 : 1 - (t - 0.7f) / 0.3f;
      part.SetLocalPosition({base_.x, base_.y + Lerp(down, up, lift), base_.z});
      break;
    }
    case PropMotion::Swing: {
      // Across the corridor, about the level's axis.
      phase_ += dt * (active ? 2.2f : 0.7f);
      // Halfway through the active clip the swing reaches 57.5 degrees; at its end it meets the
      // idle 40.
      const float amplitude = active ? Lerp(75, 40, t) : 40;
      part.SetLocalEulerAngles({amplitude * std::sin(kTau * phase_), 0, 0});
      break;
    }
    case PropMotion::Bob: {
      phase_ += dt;
      part.SetLocalPosition({base_.x, base_.y + 0.08f * std::sin(kTau * phase_ / 1.4f), base_.z});
      part.SetLocalEulerAngles({0, 60 * phase_, 0});
      if (popTarget) {
        popTarget->SetActive(active);
        // Both pieces give 1.8 at t 0.35, so the scale does not jump there.
        const float s = t < 0.35f ? Lerp(0.4f, 1.8f, t / 0.35f) : Lerp(1.8f, 0.0f, (t - 0.35f) / 0.65f);
        popTarget->transform().SetLocalScale({s, s, s});
      }
      break;
    }
  }
}

void PropAnimation::Describe(Fields<PropAnimation>& f) {
  f.Field("animator", &PropAnimation::animator)
      .Field("motion", &PropAnimation::motion)
      .Field("target", &PropAnimation::target)
      .Field("popTarget", &PropAnimation::popTarget);
}

}  // namespace rescue
