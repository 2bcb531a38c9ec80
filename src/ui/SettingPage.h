#pragma once
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"
#include "ui/QV_Page.h"

namespace rescue {

class Button;
class Switch_Item;

// The settings page: the sound and music switches, the accessibility switches (colour-safe sides,
// reduced motion, larger text) and a way back. The switches act at once and are kept with the
// window's settings, not in the save store.
class SettingPage : public QV::UI::QV_Page {
 public:
  static Ref<SettingPage> instance;

  Ref<Switch_Item> soundSwitch;  // its button toggles the setting, its look shows it
  Ref<Switch_Item> musicSwitch;
  Ref<Switch_Item> colourSafeSwitch;
  Ref<Switch_Item> reducedMotionSwitch;
  Ref<Switch_Item> largerTextSwitch;
  Ref<Button> backBtn;

  void SetValues() override;
  void SetValuesOnSceneLoad() override;

  void ToggleSound();
  void ToggleMusic();
  void ToggleColourSafe();
  void ToggleReducedMotion();
  void ToggleLargerText();
  bool soundOn() const;
  bool musicOn() const;

  static void Describe(Fields<SettingPage>& f);

 private:
  void ShowSwitches();
};

}  // namespace rescue
