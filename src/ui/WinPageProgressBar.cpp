/*
 * Runs a win page without any pouring: filling it just gives its two buttons the handlers it
 * shares with WinPage.
 */
#include "ui/WinPageProgressBar.h"

#include "platform/widgets/Button.h"
#include "platform/widgets/Slider.h"
#include "ui/WinPage.h"

namespace rescue {

Ref<WinPageProgressBar> WinPageProgressBar::instance;

void WinPageProgressBar::SetValuesOnSceneLoad() { instance = Ref<WinPageProgressBar>(this); }

// Safe to repeat is not assumed of the buttons themselves: WireWinButtons clears their old
// listeners before adding new ones.
void WinPageProgressBar::SetValues() { WireWinButtons(replayBtn, nextLevelBtn); }

void WinPageProgressBar::Describe(Fields<WinPageProgressBar>& f) {
  f.Field("items", &WinPageProgressBar::items)
      .Field("replayBtn", &WinPageProgressBar::replayBtn)
      .Field("nextLevelBtn", &WinPageProgressBar::nextLevelBtn)
      .Field("slider", &WinPageProgressBar::slider);
  f.Operation("Open", &WinPageProgressBar::Open);
  f.Operation("SetValues", &WinPageProgressBar::SetValues);
}

}  // namespace rescue
