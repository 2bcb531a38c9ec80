/*
 * Writes the band's size into a label when asked to refresh, and passes the label to the pop
 * helper each frame so a changed number swells and settles.
 */
#include "ui/AlliesCount_Item.h"

#include <optional>
#include <string>

#include "game_flow/PlayFacts.h"
#include "platform/scene/Clock.h"
#include "platform/widgets/TextLabel.h"

namespace rescue {

void AlliesCount_Item::SetValues() {
  const std::optional<int> band = play::BandSize();
  // Without a band size the label keeps its last text.
  if (!band || !alliesCountTxt) return;
  pop_.Show(*alliesCountTxt, std::to_string(*band));
}

void AlliesCount_Item::OnFrame() {
  if (alliesCountTxt) pop_.Update(*alliesCountTxt, clock().unscaledDeltaTime());
}

void AlliesCount_Item::Describe(Fields<AlliesCount_Item>& f) {
  f.Field("alliesCountTxt", &AlliesCount_Item::alliesCountTxt);
  f.Operation("SetValues", &AlliesCount_Item::SetValues);
}

}  // namespace rescue
