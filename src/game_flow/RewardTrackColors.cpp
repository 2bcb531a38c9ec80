/*
 * Blends linearly between colour stops spaced evenly over 0 to 1.
 */
#include "game_flow/RewardTrackColors.h"

#include <algorithm>
#include <cmath>

namespace rescue {

Color RewardTrackColors::At(float t) const {
  if (colors.empty()) return Color::White();
  // Written as !(t > 0) so that NaN also takes the first stop.
  if (colors.size() == 1 || !(t > 0)) return colors.front();
  if (t >= 1) return colors.back();
  const float span = t * static_cast<float>(colors.size() - 1);
  // With five stops, t = 0.3 gives span 1.2: a fifth of the way from stop 1 to stop 2. The cap
  // keeps i + 1 inside the list.
  const size_t i = std::min(static_cast<size_t>(std::floor(span)), colors.size() - 2);
  const float k = span - static_cast<float>(i);
  const Color& a = colors[i];
  const Color& b = colors[i + 1];
  return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}

void RewardTrackColors::Describe(Fields<RewardTrackColors>& f) { f.Field("colors", &RewardTrackColors::colors); }

}  // namespace rescue
