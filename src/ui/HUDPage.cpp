/*
 * Sets up the HUD's buttons and level name, and keeps the super-power button in step with its
 * gauge. SetValues wires everything; SetSuperPowerBtn can also be called alone when the gauge
 * changes. Using the power empties the gauge and runs the same refresh, which puts the button back
 * to rest.
 */
#include "ui/HUDPage.h"

#include <string>

#include "characters/PlayerController.h"
#include "game_flow/PlayFacts.h"
#include "level/PlayedLevel.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/TextLabel.h"
#include "tutorials/FirstSceneTutorial.h"
#include "ui/PausePage.h"
#include "ui/UI_Manager.h"

namespace rescue {

Ref<HUDPage> HUDPage::instance;

// A HUD that is already registered keeps its place.
void HUDPage::SetValuesOnSceneLoad() {
  if (!instance) instance = Ref<HUDPage>(this);
}

void HUDPage::SetValues() {
  SetSuperPowerBtn();
  SetPauseBtn();
  if (levelNameText) {
    levelNameText->SetText("Dungeon " + std::to_string(PlayedLevelNumber(world())));
  }
}

// Begins from the resting look, then goes live only at a full gauge: a progress of 2 fills about
// 0.67 and returns early, 3 fills 1 and adds the listener. The early return leaves old listeners
// in place, so OnSuperPower removes them itself.
void HUDPage::SetSuperPowerBtn() {
  if (spBtnAnimator) spBtnAnimator->SetEnabled(false);
  if (spReadyGlow) spReadyGlow->SetActive(false);
  if (!spImage) return;
  const int progress = play::SuperPowerProgress();
  spImage->SetFillAmount(static_cast<float>(progress) / 3.0f);
  if (spImage->fillAmount() < 1) return;
  if (spBtnAnimator) spBtnAnimator->SetEnabled(true);
  if (spReadyGlow) spReadyGlow->SetActive(true);
  if (!superPowerBtn) return;
  // This can run again while the gauge is full; without the clearing, one click would use the
  // power several times.
  superPowerBtn->RemoveAllListeners();
  superPowerBtn->AddListener([this] { OnSuperPower(); });
}

void HUDPage::OnSuperPower() {
  if (FirstSceneTutorial* tutorial = FirstSceneTutorial::instance.get(); tutorial && tutorial->tutIsPlaying)
    tutorial->StopTutorial();
  if (PlayerController* hero = play::Hero(); hero && hero->isAlive) hero->StartRoutine(hero->SuperPowerCoru());
  // Must come before the refresh below, which would otherwise read a full gauge and make the
  // button live again.
  play::EmptySuperPowerGauge();
  if (superPowerBtn) superPowerBtn->RemoveAllListeners();
  SetSuperPowerBtn();
}

void HUDPage::SetPauseBtn() {
  if (!pauseBtn) return;
  pauseBtn->RemoveAllListeners();
  pauseBtn->AddListener([] {
    // Manager and page are looked up at the click, so the listener holds no pointer to either.
    QV::UI::UI_Manager* ui = QV::UI::UI_Manager::instance.get();
    if (!ui) return;
    PausePage* pause = ui->GetPageOfType<PausePage>();
    if (!pause) {
      Log::Error("HUDPage: no pause page in this scene");
      return;
    }
    ui->OpenPage(Ref<QV::UI::QV_Page>(pause));
  });
}

void HUDPage::SPButtonInteractable(bool b) {
  if (superPowerBtnParent) superPowerBtnParent->SetActive(b);
}

void HUDPage::RefreshItems() {
  if (HUDPage* hud = instance.get())
    for (const auto& item : hud->items)
      if (item) item->SetValues();
}

void HUDPage::Describe(Fields<HUDPage>& f) {
  f.Field("items", &HUDPage::items)
      .Field("superPowerBtn", &HUDPage::superPowerBtn)
      .Field("superPowerBtnParent", &HUDPage::superPowerBtnParent)
      .Field("spImage", &HUDPage::spImage)
      .Field("spBtnAnimator", &HUDPage::spBtnAnimator)
      .Field("pauseBtn", &HUDPage::pauseBtn)
      .Field("levelNameText", &HUDPage::levelNameText)
      .Field("tapFast", &HUDPage::tapFast)
      .Field("spReadyGlow", &HUDPage::spReadyGlow);
  f.Operation("Open", &HUDPage::Open);
  f.Operation("SetValues", &HUDPage::SetValues).Operation("SetSuperPowerBtn", &HUDPage::SetSuperPowerBtn)
      .Operation("SetPauseBtn", &HUDPage::SetPauseBtn);
}

}  // namespace rescue
