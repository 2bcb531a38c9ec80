/*
 * Places a prop each frame from its authored local position and rotation plus three offsets: a
 * clip pose, a steady spin and a sine sway. OnCreate records the authored pose, which every later
 * result starts from. OnFrame advances the clock, asks SourceClip which clip is playing and how
 * far along it is, and eases the pose offset towards the one PoseFor finds. Apply then combines
 * the offsets and writes the local transform.
 */
#include "platform/animation/PropMotion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/animation/Animator.h"
#include "platform/scene/Clock.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rescue {
namespace {

Vec3 LerpVec(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

}  // namespace

void PropMotion::Describe(Fields<PropMotion>& f) {
  f.Field("spin", &PropMotion::spin)
      .Field("sway", &PropMotion::sway)
      .Field("swayAngles", &PropMotion::swayAngles)
      .Field("period", &PropMotion::period)
      .Field("phase", &PropMotion::phase)
      .Field("poses", &PropMotion::poses)
      .ReadOnly("poseOffset", &PropMotion::poseOffset)
      .ReadOnly("poseRotation", &PropMotion::poseRotation)
      .ReadOnly("clipNow", &PropMotion::clipNow);
}

void PropMotion::OnCreate() {
  if (created_) return;
  created_ = true;
  // The rest pose must be read before Apply overwrites the transform. A second call would take an
  // already moved pose as the rest, hence the guard.
  restPosition_ = transform().localPosition();
  restRotation_ = transform().localRotation();
  Apply();
}

// The first entry wins when a clip is listed twice. Null means no pose for the clip, and the prop
// then keeps its current offset.
const PropPose* PropMotion::PoseFor(const std::string& clip) const {
  for (const PropPose& p : poses)
    if (p.clip == clip) return &p;
  return nullptr;
}

void PropMotion::FindSources() {
  const World& w = world();
  // Both counters must match, since either a new parent or an added or removed component can
  // change the sources.
  if (sourcesHierarchy_ == w.hierarchyGeneration() && sourcesComponents_ == w.componentGeneration()) return;
  animator_ = Ref<Animator>(object().GetInParent<Animator>());
  legacy_.clear();
  for (const Transform* t = &transform(); t; t = t->parent())
    if (auto* l = t->object().Get<LegacyAnimation>()) legacy_.emplace_back(l);
  sourcesHierarchy_ = w.hierarchyGeneration();
  sourcesComponents_ = w.componentGeneration();
}

// An enabled Animator wins over any playing legacy animation, even a nearer one. With no source
// the time stays 1.
const std::string* PropMotion::SourceClip(float& normalizedTime) {
  normalizedTime = 1;
  FindSources();
  if (Animator* a = animator_.get(); a && a->enabled()) {
    normalizedTime = a->normalizedTime();
    return &a->currentClip();
  }
  for (const auto& ref : legacy_)
    if (LegacyAnimation* l = ref.get(); l && l->IsPlaying()) {
      normalizedTime = l->normalizedTime();
      return &l->clip;
    }
  return nullptr;
}

void PropMotion::OnFrame() {
  time_ += clock().deltaTime();
  if (!poses.empty()) {
    float n = 1;
    const std::string* source = SourceClip(n);
    static const std::string kNone;
    const std::string& clip = source ? *source : kNone;
    if (clip != clip_) {
      // A new clip moves on from wherever the last one left the prop.
      clip_ = clip;
      fromPosition_ = posePosition_;
      fromRotation_ = poseRotation_;
    }
    if (const PropPose* p = PoseFor(clip_)) {
      // Times outside 0..1 hold at the ends. The smoothstep starts and stops gently: 0.25 becomes
      // 0.0625 * 2.5 = 0.156, and 0.5 stays 0.5.
      float t = std::clamp(n, 0.0f, 1.0f);
      t = t * t * (3 - 2 * t);
      posePosition_ = LerpVec(fromPosition_, p->position, t);
      poseRotation_ = LerpVec(fromRotation_, p->rotation, t);
    }
  }
  Apply();
}

void PropMotion::Apply() {
  // With period 2 and phase 0.25, time 0 gives a quarter turn, so the sway starts at its full
  // extent. A period of zero or less turns the sway off.
  const double turn = period > 0 ? (time_ / period + phase) * 2 * std::numbers::pi : 0;
  const float s = static_cast<float>(std::sin(turn));
  // Spin wraps each turn so a long run keeps its precision. An axis that does not spin stays at its
  // zero (of the same sign) without the division.
  auto wrapped = [this](float degreesPerSecond) {
    const double turned = degreesPerSecond * time_;
    return static_cast<float>(degreesPerSecond == 0 ? turned : std::fmod(turned, 360.0));
  };
  Vec3 spun{wrapped(spin.x), wrapped(spin.y), wrapped(spin.z)};
  transform().SetLocalPosition(restPosition_ + posePosition_ + sway * s);
  const Vec3 swing = swayAngles * s;
  const Vec3 from[3] = {poseRotation_, spun, swing};
  if (!haveRotation_ || std::memcmp(from, rotationFrom_, sizeof(from)) != 0) {
    // Each factor is worked out again only when what it turns by changed: a prop that spins alone
    // redoes one of the three.
    if (!haveRotation_ || std::memcmp(&poseRotation_, &rotationFrom_[0], sizeof(Vec3)) != 0)
      restAndPose_ = restRotation_ * Quat::Euler(poseRotation_);
    if (!haveRotation_ || std::memcmp(&spun, &rotationFrom_[1], sizeof(Vec3)) != 0) spinTurn_ = Quat::Euler(spun);
    if (!haveRotation_ || std::memcmp(&swing, &rotationFrom_[2], sizeof(Vec3)) != 0) swingTurn_ = Quat::Euler(swing);
    rotation_ = restAndPose_ * spinTurn_ * swingTurn_;
    // Saved only after the three comparisons above, which need the previous inputs to tell which
    // factor changed.
    std::memcpy(rotationFrom_, from, sizeof(from));
    haveRotation_ = true;
  }
  transform().SetLocalRotation(rotation_);
}

}  // namespace rescue
