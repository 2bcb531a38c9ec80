#pragma once
#include <string>
#include <vector>

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"

namespace rescue {

// Where a prop stands by the end of one clip, as an offset from where it was authored.
struct PropPose {
  std::string clip;
  Vec3 position;  // metres, in the parent's frame
  Vec3 rotation;  // Euler degrees, after the authored rotation

  static void Describe(Fields<PropPose>& f) {
    f.Field("clip", &PropPose::clip).Field("position", &PropPose::position).Field("rotation", &PropPose::rotation);
  }
};

// Moves a prop that has no rig: a steady spin, a back-and-forth sway, and poses tied to the clip the
// nearest Animator (or playing LegacyAnimation) on the object or above it is in, so a gate's bars rise
// while its animator plays "GateOpening" and a trap's spikes shoot up on "TrapActive". It runs in game
// time, so a paused game holds it, and writes only its own object's local pose.
class Animator;
class LegacyAnimation;

class PropMotion : public Component {
 public:
  static void Describe(Fields<PropMotion>& f);

  Vec3 spin;         // degrees per second about the local axes
  Vec3 sway;         // metres either side of the rest position
  Vec3 swayAngles;   // degrees either side of the rest rotation
  float period = 1;  // seconds of one sway
  float phase = 0;   // share of a period the sway starts at
  std::vector<PropPose> poses;

  // The offset of the clip poses right now (tests, probes).
  Vec3 poseOffset() const { return posePosition_; }
  Vec3 poseRotation() const { return poseRotation_; }
  const std::string& clipNow() const { return clip_; }

  void OnCreate() override;
  void OnFrame() override;

 private:
  const PropPose* PoseFor(const std::string& clip) const;
  const std::string* SourceClip(float& normalizedTime);
  void FindSources();
  void Apply();

  // What drives the poses: the nearest animator on the object or above it and the legacy
  // animations on the way up, found again only when the hierarchy or the components changed.
  Ref<Animator> animator_;
  std::vector<Ref<LegacyAnimation>> legacy_;
  uint64_t sourcesHierarchy_ = 0, sourcesComponents_ = 0;
  // The last rotation worked out and what it was worked out from, as most props hold still.
  Quat rotation_;
  Quat restAndPose_, spinTurn_, swingTurn_;  // its factors
  Vec3 rotationFrom_[3];
  bool haveRotation_ = false;

  bool created_ = false;
  Vec3 restPosition_;
  Quat restRotation_;
  double time_ = 0;
  std::string clip_;
  Vec3 posePosition_, poseRotation_;
  Vec3 fromPosition_, fromRotation_;
};

}  // namespace rescue
