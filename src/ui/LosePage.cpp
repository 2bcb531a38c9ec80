/*
 * Registers the first loaded lose page as the shared instance and wires its replay button to
 * restart the level.
 */
#include "ui/LosePage.h"

#include "platform/widgets/Button.h"
#include "ui/UI_Manager.h"

namespace rescue {

Ref<LosePage> LosePage::instance;

void LosePage::SetValuesOnSceneLoad() {
  if (!instance) instance = Ref<LosePage>(this);
}

void LosePage::SetValues() {
  if (!replayBtn) return;
  // SetValues may run again, and a leftover listener would restart the level twice on one click.
  replayBtn->RemoveAllListeners();
  replayBtn->AddListener([] {
    if (QV::UI::UI_Manager* ui = QV::UI::UI_Manager::instance.get()) ui->RestartLevel();
  });
}

void LosePage::Describe(Fields<LosePage>& f) {
  f.Field("items", &LosePage::items).Field("replayBtn", &LosePage::replayBtn);
  f.Operation("Open", &LosePage::Open);
  f.Operation("SetValues", &LosePage::SetValues);
}

}  // namespace rescue
