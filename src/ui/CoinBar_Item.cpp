/*
 * Shows the number of potions picked in a label: SetValues writes it and starts the swell on a
 * change, and OnFrame eases the size back.
 */
#include "ui/CoinBar_Item.h"

#include <optional>
#include <string>

#include "game_flow/PlayFacts.h"
#include "platform/core/Log.h"
#include "platform/scene/Clock.h"
#include "platform/widgets/TextLabel.h"

namespace rescue {

void CoinBar_Item::SetValues() {
  const std::optional<int> picked = play::PotionsPicked();
  // A missing count is an error and leaves the old text, while a count of zero is shown.
  if (!picked) {
    Log::Error("CoinBar_Item: no GameManager in this scene");
    return;
  }
  if (coinsAmount) pop_.Show(*coinsAmount, std::to_string(*picked));
}

void CoinBar_Item::OnFrame() {
  if (coinsAmount) pop_.Update(*coinsAmount, clock().unscaledDeltaTime());
}

void CoinBar_Item::Describe(Fields<CoinBar_Item>& f) {
  f.Field("coinsAmount", &CoinBar_Item::coinsAmount);
  f.Operation("SetValues", &CoinBar_Item::SetValues);
}

}  // namespace rescue
