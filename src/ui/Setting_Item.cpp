/*
 * Wires a button that opens the settings page through the page manager.
 */
#include "ui/Setting_Item.h"

#include "platform/core/Log.h"
#include "platform/widgets/Button.h"
#include "ui/SettingPage.h"
#include "ui/UI_Manager.h"

namespace rescue {

void Setting_Item::SetValues() {
  if (!button) return;
  button->RemoveAllListeners();
  button->AddListener([] {
    QV::UI::UI_Manager* ui = QV::UI::UI_Manager::instance.get();
    if (!ui) return;
    // Looked up at the tap, not when wiring, so the button can be set up before the settings page
    // has recorded itself.
    if (!SettingPage::instance) {
      Log::Error("Setting_Item: no settings page in this scene");
      return;
    }
    ui->OpenPage(Ref<QV::UI::QV_Page>(SettingPage::instance.get()));
  });
}

void Setting_Item::Describe(Fields<Setting_Item>& f) {
  f.Field("button", &Setting_Item::button);
  f.Operation("SetValues", &Setting_Item::SetValues);
}

}  // namespace rescue
