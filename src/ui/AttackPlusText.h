#pragma once
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/fields/Fields.h"

namespace rescue {

// Drifts a shown attack text toward a target drawn once per copy, about one unit a second.
class AttackPlusText : public Component {
 public:
  Vec3 RandomOffset{0.5f, 0, 0};  // half-range of the drift target on each axis

  void OnFirstFrame() override;
  void OnFrame() override;
  void MoveUp();

  static void Describe(Fields<AttackPlusText>& f);

 private:
  Vec3 randPos{};
};

}  // namespace rescue
