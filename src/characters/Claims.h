#pragma once
#include <vector>

#include "platform/core/Random.h"
#include "platform/scene/Ref.h"

namespace rescue {

// A claim in a fight: the first candidate whose flag is still up (the flag goes down, so each is
// claimed once), else any of them at random without claiming; null for an empty list. The hero and
// the allies claim guards this way, the guards claim band members.
template <class T>
T* ClaimFirstOrAny(std::vector<Ref<T>>& candidates, bool T::*unclaimed, Random& random) {
  if (candidates.empty()) return nullptr;
  for (auto& c : candidates) {
    if (c && c.get()->*unclaimed) {
      c.get()->*unclaimed = false;
      return c.get();
    }
  }
  return candidates[random.Range(0, static_cast<int>(candidates.size()))].get();
}

}  // namespace rescue
