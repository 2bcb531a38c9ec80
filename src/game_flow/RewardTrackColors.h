#pragma once
#include <vector>

#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/fields/Fields.h"

namespace rescue {

// On the reward track's begin marker: the colours its tiles run through from the first point to the
// last, so the far end reads as the big prize. The layout paints each point's plain marker.
class RewardTrackColors : public Component {
 public:
  std::vector<Color> colors;  // gradient stops, low to high

  // The colour at t in 0..1 along the stops (white without any).
  Color At(float t) const;

  static void Describe(Fields<RewardTrackColors>& f);
};

}  // namespace rescue
