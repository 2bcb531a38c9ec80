#pragma once
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"
#include "ui/QV_Page.h"

namespace rescue {

class Animator;
class Button;
class Image;
class SceneObject;
class TextLabel;

// The page shown while a level is played: the dungeon's name, the pause button and the
// super-power button, whose gauge fills with kills and which goes live when full.
class HUDPage : public QV::UI::QV_Page {
 public:
  static Ref<HUDPage> instance;

  Ref<Button> superPowerBtn;
  Ref<SceneObject> superPowerBtnParent;
  Ref<Image> spImage;
  Ref<Animator> spBtnAnimator;
  Ref<Button> pauseBtn;
  Ref<TextLabel> levelNameText;
  Ref<SceneObject> tapFast;
  // Shown while the button is live, so a full gauge reads at a glance.
  Ref<SceneObject> spReadyGlow;

  void SetValues() override;
  void SetValuesOnSceneLoad() override;
  void SetSuperPowerBtn();
  void SetPauseBtn();
  void SPButtonInteractable(bool b);
  // Refreshes every item of the live HUD (the counters), when there is one.
  static void RefreshItems();

  static void Describe(Fields<HUDPage>& f);

 private:
  void OnSuperPower();
};

}  // namespace rescue
