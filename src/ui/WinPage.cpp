/*
 * Fills the win page and plays the experience gain as a routine spread over many frames. SetValues
 * hides both buttons, wires them, writes the labels and starts WinProgress, which stores the new
 * total, moves the bar one potion at a time and finally shows the next-level button.
 * CalculateNextLevelXP supplies the bar's range from the settings in GameManager. A press on the
 * next-level button stores the following level number before the page manager is told to move on.
 */
#include "ui/WinPage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "characters/CharacterAnimation.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "level/PlayedLevel.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/TextLabel.h"
#include "progression/SaveOrLoadManager.h"
#include "ui/CoinBar_Item.h"
#include "ui/UI_Manager.h"

namespace rescue {

Ref<WinPage> WinPage::instance;

void WireWinButtons(const Ref<Button>& replayBtn, const Ref<Button>& nextLevelBtn) {
  if (replayBtn) {
    // Old listeners go first: the page can be filled more than once, and each pass would add
    // another handler to the same button.
    replayBtn->RemoveAllListeners();
    replayBtn->AddListener([] {
      if (QV::UI::UI_Manager* ui = QV::UI::UI_Manager::instance.get()) ui->RestartLevel();
    });
  }
  if (nextLevelBtn) {
    nextLevelBtn->RemoveAllListeners();
    nextLevelBtn->AddListener([button = nextLevelBtn, &world = nextLevelBtn->world()] {
      // One press is one level: a second tap while the loading scene comes must not skip one.
      if (button) button->RemoveAllListeners();
      SaveOrLoadManager* save = SaveOrLoadManager::instance.get();
      QV::UI::UI_Manager* ui = QV::UI::UI_Manager::instance.get();
      if (!save || !ui) {
        Log::Error("WinPage: next level needs the save store and the page manager");
        return;
      }
      // Counted from the level just won, also when it was opened directly on a fresh save.
      save->SetCurrentLevel(PlayedLevelNumber(world) + 1);
      ui->GoToNextLevel();
    });
  }
}

void WinPage::SetValuesOnSceneLoad() { instance = Ref<WinPage>(this); }

void WinPage::SetValues() {
  if (replayBtnParent) replayBtnParent->SetActive(false);
  if (nextLevelBtnParent) nextLevelBtnParent->SetActive(false);
  WireWinButtons(replayBtn, nextLevelBtn);
  if (multiplierTxt) {
    GameManager* gm = GameManager::instance.get();
    // A multiplier of 4 shows as "x4"; zero, a negative value or no game manager leaves the label
    // empty.
    multiplierTxt->SetText(gm && gm->reachedMultiplier > 0 ? "x" + std::to_string(gm->reachedMultiplier) : "");
  }
  if (coinsTxt) {
    SaveOrLoadManager* save = SaveOrLoadManager::instance.get();
    coinsTxt->SetText(std::to_string(save ? std::max(save->Coins(), 0) : 0));
  }
  StartRoutine(WinProgress());
}

int WinPage::CalculateNextLevelXP(bool lastLevel) {
  GameManager* gm = GameManager::instance.get();
  SaveOrLoadManager* save = SaveOrLoadManager::instance.get();
  if (!gm || !save) {
    Log::Error("WinPage: the experience marks need the game manager and the save store");
    return 0;
  }
  float m = static_cast<float>(gm->level2Xp);
  // Each mark is the one before plus its truncated share: with level2Xp 20 and levelUpFactor 0.5
  // the marks run 20, 30, 45, 67, so a saved total of 31 stops the loop at 45.
  while (m < static_cast<float>(save->PlayerXp())) {
    float next = m + std::trunc(m * gm->levelUpFactor);
    // A curve that does not grow (level2Xp x levelUpFactor below 1) would loop forever.
    if (!(next > m)) {
      Log::Error("WinPage: the experience marks do not grow (level2Xp " + std::to_string(gm->level2Xp) +
                 ", levelUpFactor " + std::to_string(gm->levelUpFactor) + ")");
      break;
    }
    m = next;
  }
  if (lastLevel) m = m / gm->levelUpFactor;
  // Converting a float beyond the int range is undefined, so a mark that is too large, infinite or
  // NaN becomes INT_MAX here.
  if (!(m < static_cast<float>(INT_MAX))) return INT_MAX;
  return static_cast<int>(m);
}

Routine WinPage::WinProgress() {
  finished_ = false;
  GameManager* gm = GameManager::instance.get();
  SaveOrLoadManager* save = SaveOrLoadManager::instance.get();
  if (!gm || !save || !potionProgressBar) {
    Log::Error("WinPage: the win page needs the game manager, the save store and its bar");
    co_return;
  }
  Slider& bar = *potionProgressBar;
  // The saved level counts from 0 and the label from 1: a saved 0 reads "Level 1".
  auto showLevel = [&] {
    if (levelTxt) levelTxt->SetText("Level " + std::to_string(save->PlayerLevel() + 1));
  };
  auto showXp = [&] {
    if (xpTxt)
      xpTxt->SetText(std::to_string(static_cast<int>(bar.value())) + " / " + std::to_string(static_cast<int>(bar.maxValue())));
  };
  showLevel();
  const int start = save->PlayerXp();
  levelUpXP_ = CalculateNextLevelXP(false);
  bar.SetMaxValue(static_cast<float>(levelUpXP_));
  bar.SetMinValue(levelUpXP_ == gm->level2Xp ? 0.0f : static_cast<float>(CalculateNextLevelXP(true)));
  bar.SetValue(static_cast<float>(start));
  showXp();
  // The count is copied because the loop lowers the game manager's own counter as it pours; with 6
  // potions, a loop bound to that counter would stop after 3.
  potionCount_ = gm->thisLevelPotionAchivedCount;
  // The whole gain is saved before any of it is shown.
  save->SetPlayerXp(save->PlayerXp() + potionCount_);
  for (i_ = 0; i_ < potionCount_; ++i_) {
    if (potionAddAnim) potionAddAnim->SetTrigger("Bloop");
    bar.SetValue(bar.value() + 1);
    // Exact comparison works because the bar moves in whole steps between whole marks. From 28
    // with a mark of 30 and 5 potions, the second step fills the bar, the mark becomes 45 and the
    // pour ends at 33.
    if (bar.value() == bar.maxValue()) {
      // Truncates just as CalculateNextLevelXP does, so the next opening of the page finds the
      // same marks.
      levelUpXP_ = levelUpXP_ + static_cast<int>(gm->levelUpFactor * static_cast<float>(levelUpXP_));
      // Read before the maximum changes, as the old upper end becomes the new lower end.
      float oldUpper = bar.maxValue();
      bar.SetMaxValue(static_cast<float>(levelUpXP_));
      bar.SetMinValue(oldUpper);
      save->SetPlayerLevel(save->PlayerLevel() + 1);
      showLevel();
      if (gm->player && gm->player->anim) gm->player->anim->SetAnimTrigger("LevelUp");
    }
    showXp();
    gm->thisLevelPotionAchivedCount -= 1;
    if (QV::UI::UI_Manager* ui = QV::UI::UI_Manager::instance.get())
      if (CoinBar_Item* coins = ui->GetItemOfType<CoinBar_Item>()) coins->SetValues();
    co_await Wait(0.2);
  }
  co_await Wait(1);
  if (replayBtnParent) replayBtnParent->SetActive(false);
  if (nextLevelBtnParent) nextLevelBtnParent->SetActive(true);
  finished_ = true;
  co_await NextFrame();
}

void WinPage::Describe(Fields<WinPage>& f) {
  f.Field("items", &WinPage::items)
      .Field("replayBtn", &WinPage::replayBtn)
      .Field("replayBtnParent", &WinPage::replayBtnParent)
      .Field("potionProgressBar", &WinPage::potionProgressBar)
      .Field("potionAddAnim", &WinPage::potionAddAnim)
      .Field("levelTxt", &WinPage::levelTxt)
      .Field("nextLevelBtn", &WinPage::nextLevelBtn)
      .Field("nextLevelBtnParent", &WinPage::nextLevelBtnParent)
      .Field("multiplierTxt", &WinPage::multiplierTxt)
      .Field("coinsTxt", &WinPage::coinsTxt)
      .Field("xpTxt", &WinPage::xpTxt)
      .ReadOnly("levelUpXP", &WinPage::levelUpXP)
      .ReadOnly("potionCount", &WinPage::potionCount)
      .ReadOnly("finished", &WinPage::finished);
  f.Operation("Open", &WinPage::Open);
  f.Operation("SetValues", &WinPage::SetValues);
}

}  // namespace rescue
