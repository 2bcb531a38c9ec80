/*
 * Stops game time whenever the page sets its values and starts it again when the page is hidden or
 * destroyed. Both buttons go through the page manager: resume takes the same path as the back key,
 * restart reloads the scene. Neither handler touches the clock, because that is left to the page's
 * own hiding and destruction.
 */
#include "ui/PausePage.h"

#include "platform/scene/Clock.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/widgets/Button.h"
#include "ui/UI_Manager.h"

namespace rescue {

Ref<PausePage> PausePage::instance;

void PausePage::SetValuesOnSceneLoad() {
  if (!instance) instance = Ref<PausePage>(this);
}

void PausePage::SetValues() {
  world().clock().SetTimeScale(0);
  SetresumeBtn();
  SetRestartBtn();
}

void PausePage::SetresumeBtn() {
  if (!resumeBtn) return;
  resumeBtn->RemoveAllListeners();
  // Back hides this page and then opens the HUD if a level is running, the main menu if not.
  resumeBtn->AddListener([] {
    if (QV::UI::UI_Manager* ui = QV::UI::UI_Manager::instance.get()) ui->OnBackPressed();
  });
}

void PausePage::SetRestartBtn() {
  if (!restartBtn) return;
  restartBtn->RemoveAllListeners();
  restartBtn->AddListener([] {
    if (QV::UI::UI_Manager* ui = QV::UI::UI_Manager::instance.get()) ui->RestartLevel();
  });
}

void PausePage::OnHidden() { world().clock().SetTimeScale(1); }

// Going with its scene, the page lets time run again, so a reloaded level never starts frozen.
void PausePage::OnDestroyed() { world().clock().SetTimeScale(1); }

void PausePage::Describe(Fields<PausePage>& f) {
  f.Field("items", &PausePage::items).Field("resumeBtn", &PausePage::resumeBtn).Field("restartBtn", &PausePage::restartBtn);
  f.Operation("Open", &PausePage::Open);
  f.Operation("SetValues", &PausePage::SetValues);
}

}  // namespace rescue
