#pragma once
#include "platform/routines/Routine.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"
#include "ui/QV_Page.h"

namespace rescue {

class Animator;
class Button;
class SceneObject;
class Slider;
class TextLabel;

// Shown when a level is won: saves the experience the level's potions are worth, pours them into
// the experience bar one by one (raising the player level at each full bar), then offers the next
// level.
class WinPage : public QV::UI::QV_Page {
 public:
  static Ref<WinPage> instance;

  Ref<Button> replayBtn;
  Ref<SceneObject> replayBtnParent;
  Ref<Slider> potionProgressBar;
  Ref<Animator> potionAddAnim;
  Ref<TextLabel> levelTxt;
  Ref<Button> nextLevelBtn;
  Ref<SceneObject> nextLevelBtnParent;
  Ref<TextLabel> multiplierTxt;  // the reward-track point the hero reached ("x4")
  Ref<TextLabel> coinsTxt;       // every potion the player has picked up so far
  Ref<TextLabel> xpTxt;          // the bar as numbers: "20 / 34"

  void SetValues() override;
  void SetValuesOnSceneLoad() override;
  Routine WinProgress();
  // The first experience mark not below the saved total; with lastLevel, that mark divided by the
  // growth factor (the bar's lower end).
  int CalculateNextLevelXP(bool lastLevel);

  int levelUpXP() const { return levelUpXP_; }
  int potionCount() const { return potionCount_; }
  // The pouring is over and the next-level button is out.
  bool finished() const { return finished_; }

  static void Describe(Fields<WinPage>& f);

 private:
  int levelUpXP_ = 0;
  int potionCount_ = 0;
  int i_ = 0;
  bool finished_ = false;
};

// Wires the same two buttons as the win page together with the replay and next-level handlers
// every win page shares.
void WireWinButtons(const Ref<Button>& replayBtn, const Ref<Button>& nextLevelBtn);

}  // namespace rescue
