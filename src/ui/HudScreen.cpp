/*
 * Passes the play's events on to the pages, counters, text pool and fight feedback that are live
 * at the time of the call. A call whose target can't be found does nothing or returns null.
 */
#include "ui/HudScreen.h"

#include "platform/scene/SceneObject.h"
#include "platform/widgets/Image.h"
#include "ui/AlliesCount_Item.h"
#include "ui/CoinBar_Item.h"
#include "ui/FightFeedback.h"
#include "ui/HUDPage.h"
#include "ui/LosePage.h"
#include "ui/ObjectPool.h"
#include "ui/UI_Manager.h"
#include "ui/WinPage.h"

namespace rescue {

namespace {

// The page manager's HUD. The level's manager reaches the HUD through the page manager; the hero
// reaches HUDPage::instance, which is set once the HUD has been loaded with its scene.
HUDPage* ManagedHud() {
  QV::UI::UI_Manager* ui = QV::UI::UI_Manager::instance.get();
  return ui ? ui->GetPageOfType<HUDPage>() : nullptr;
}

}  // namespace

void HudScreen::BandChanged() { HUDPage::RefreshItems(); }

// Refreshes only the allies counter, where BandChanged refreshes every item of the HUD.
void HudScreen::PrisonerJoined() {
  if (auto* ui = QV::UI::UI_Manager::instance.get())
    if (AlliesCount_Item* counter = ui->GetItemOfType<AlliesCount_Item>()) counter->SetValues();
}

void HudScreen::CoinsChanged() {
  if (auto* ui = QV::UI::UI_Manager::instance.get())
    if (CoinBar_Item* bar = ui->GetItemOfType<CoinBar_Item>()) bar->SetValues();
}

void HudScreen::SuperPowerGaugeChanged() {
  if (HUDPage* hud = ManagedHud()) hud->SetSuperPowerBtn();
}

// Showing finds the HUD through its registered instance and hiding through the page manager, so
// each depends on its own route being set up.
void HudScreen::ShowSuperPowerArea(bool shown) {
  HUDPage* hud = shown ? HUDPage::instance.get() : ManagedHud();
  if (hud && hud->superPowerBtnParent) hud->superPowerBtnParent->SetActive(shown);
}

// Only the picture is filled. The gauge's count stays as it is, so the next SetSuperPowerBtn draws
// the real share again.
void HudScreen::FillSuperPowerImage() {
  if (HUDPage* hud = HUDPage::instance.get(); hud && hud->spImage) hud->spImage->SetFillAmount(1);
}

void HudScreen::ShowTapFastHint(bool shown) {
  if (HUDPage* hud = HUDPage::instance.get(); hud && hud->tapFast) hud->tapFast->SetActive(shown);
}

// Gives null when there is no pool, so the caller has to check.
UiRect* HudScreen::TakeAttackText() {
  return ObjectPool::instance ? ObjectPool::instance->GetPooledObjects() : nullptr;
}

void HudScreen::Struck(HealthScript& struck, float damage) { FightFeedback::Hit(struck, damage); }

void HudScreen::OpenEndPage(bool lost) {
  if (auto* ui = QV::UI::UI_Manager::instance.get()) {
    // The cast gives both branches a common type; pointers to two sibling pages would not compile
    // here.
    QV::UI::QV_Page* page = lost ? static_cast<QV::UI::QV_Page*>(ui->GetPageOfType<LosePage>()) : ui->GetPageOfType<WinPage>();
    ui->OpenPage(Ref<QV::UI::QV_Page>(page));
  }
}

// The last open page counts as the top one, and the play area is open only when that is a HUD. No
// manager at all counts as open, but a manager with no open pages does not.
bool HudScreen::PlayAreaOpen() const {
  QV::UI::UI_Manager* ui = QV::UI::UI_Manager::instance.get();
  if (!ui) return true;
  auto pages = ui->openPages();
  return !pages.empty() && dynamic_cast<HUDPage*>(pages.back().get()) != nullptr;
}

}  // namespace rescue
