#include "ui/MenuPage.h"

#include "platform/widgets/Button.h"
#include "ui/UI_Manager.h"

namespace rescue {

Ref<MenuPage> MenuPage::instance;

void MenuPage::SetValuesOnSceneLoad() {
  if (!instance) instance = Ref<MenuPage>(this);
}

void MenuPage::SetValues() {
  if (!startButton) return;
  startButton->RemoveAllListeners();
  startButton->AddListener([] {
    if (QV::UI::UI_Manager* ui = QV::UI::UI_Manager::instance.get()) ui->StartGame();
    // The first-scene tutorial, where the scene has one, is asked for its run step here.
  });
}

void MenuPage::Describe(Fields<MenuPage>& f) {
  f.Field("items", &MenuPage::items).Field("startButton", &MenuPage::startButton);
  f.Operation("Open", &MenuPage::Open);
  f.Operation("SetValues", &MenuPage::SetValues);
}

}  // namespace rescue
