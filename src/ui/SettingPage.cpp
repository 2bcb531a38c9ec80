/*
 * Connects the switches to the audio service and the accessibility settings, which hold the real
 * values; the page keeps no copy. A tap runs a Toggle method, which reads the current value, sets
 * the opposite and then redraws every switch from what the settings now report. Opening the page
 * wires the buttons anew and draws the switches the same way.
 */
#include "ui/SettingPage.h"

#include "platform/audio/AudioService.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "platform/widgets/Button.h"
#include "progression/AccessibilitySettings.h"
#include "ui/Switch_Item.h"
#include "ui/UI_Manager.h"

namespace rescue {

Ref<SettingPage> SettingPage::instance;

namespace {
// Leaves the button with exactly one listener, however often the page opens. Two would flip the
// setting and flip it straight back. A switch missing from the scene is skipped.
void Wire(const Ref<Switch_Item>& item, std::function<void()> toggle) {
  if (!item || !item->button) return;
  item->button->RemoveAllListeners();
  item->button->AddListener(std::move(toggle));
}

// A failed save only leaves a warning in the log; the caller goes on to redraw.
void Report(const Status& s, const char* what) {
  if (!s) Log::Warning(std::string(what) + " setting not saved: " + s.error());
}
}  // namespace

void SettingPage::SetValuesOnSceneLoad() {
  if (!instance) instance = Ref<SettingPage>(this);
}

// The listeners hold a plain pointer to this page, so the buttons must not be pressed after it is
// gone.
void SettingPage::SetValues() {
  Wire(soundSwitch, [this] { ToggleSound(); });
  Wire(musicSwitch, [this] { ToggleMusic(); });
  Wire(colourSafeSwitch, [this] { ToggleColourSafe(); });
  Wire(reducedMotionSwitch, [this] { ToggleReducedMotion(); });
  Wire(largerTextSwitch, [this] { ToggleLargerText(); });
  if (backBtn) {
    backBtn->RemoveAllListeners();
    backBtn->AddListener([] {
      if (QV::UI::UI_Manager* ui = QV::UI::UI_Manager::instance.get()) ui->OnBackPressed();
    });
  }
  // The page manager calls SetValues on the page before its items, and a switch item then just
  // repeats the last state it was given. The real values therefore have to reach the switches
  // here.
  ShowSwitches();
}

bool SettingPage::soundOn() const {
  AudioService* audio = world().Service<AudioService>();
  // Without an audio service the switch reads as on, and a tap leaves it so, since ToggleSound
  // then has nothing to change.
  return audio ? audio->soundOn() : true;
}

bool SettingPage::musicOn() const {
  AudioService* audio = world().Service<AudioService>();
  return audio ? audio->musicOn() : true;
}

void SettingPage::ToggleSound() {
  if (AudioService* audio = world().Service<AudioService>())
    if (auto s = audio->SetSoundOn(!audio->soundOn()); !s) Log::Warning("sound setting not saved: " + s.error());
  // Redrawn whether or not the save worked, so the switch follows the value the service reports
  // and not the tap.
  ShowSwitches();
}

void SettingPage::ToggleMusic() {
  if (AudioService* audio = world().Service<AudioService>())
    if (auto s = audio->SetMusicOn(!audio->musicOn()); !s) Log::Warning("music setting not saved: " + s.error());
  ShowSwitches();
}

void SettingPage::ToggleColourSafe() {
  AccessibilitySettings& a = AccessibilitySettings::Of(world());
  Report(a.SetColourSafe(!a.colourSafe()), "colour-safe");
  ShowSwitches();
}

void SettingPage::ToggleReducedMotion() {
  AccessibilitySettings& a = AccessibilitySettings::Of(world());
  Report(a.SetReducedMotion(!a.reducedMotion()), "reduced motion");
  ShowSwitches();
}

void SettingPage::ToggleLargerText() {
  AccessibilitySettings& a = AccessibilitySettings::Of(world());
  Report(a.SetLargerText(!a.largerText()), "larger text");
  ShowSwitches();
}

// Reads each value afresh, so it can be called after any change; the work is the same whichever
// switch was tapped.
void SettingPage::ShowSwitches() {
  if (soundSwitch) soundSwitch->Show(soundOn());
  if (musicSwitch) musicSwitch->Show(musicOn());
  const AccessibilitySettings& a = AccessibilitySettings::Of(world());
  if (colourSafeSwitch) colourSafeSwitch->Show(a.colourSafe());
  if (reducedMotionSwitch) reducedMotionSwitch->Show(a.reducedMotion());
  if (largerTextSwitch) largerTextSwitch->Show(a.largerText());
}

// The sound and music states are exposed read-only; scripts change them through the Toggle
// operations, which also redraw the switches.
void SettingPage::Describe(Fields<SettingPage>& f) {
  f.Field("items", &SettingPage::items)
      .Field("soundSwitch", &SettingPage::soundSwitch)
      .Field("musicSwitch", &SettingPage::musicSwitch)
      .Field("colourSafeSwitch", &SettingPage::colourSafeSwitch)
      .Field("reducedMotionSwitch", &SettingPage::reducedMotionSwitch)
      .Field("largerTextSwitch", &SettingPage::largerTextSwitch)
      .Field("backBtn", &SettingPage::backBtn)
      .ReadOnly("soundOn", &SettingPage::soundOn)
      .ReadOnly("musicOn", &SettingPage::musicOn);
  f.Operation("Open", &SettingPage::Open).Operation("SetValues", &SettingPage::SetValues);
  f.Operation("ToggleSound", &SettingPage::ToggleSound).Operation("ToggleMusic", &SettingPage::ToggleMusic);
  f.Operation("ToggleColourSafe", &SettingPage::ToggleColourSafe)
      .Operation("ToggleReducedMotion", &SettingPage::ToggleReducedMotion)
      .Operation("ToggleLargerText", &SettingPage::ToggleLargerText);
}

}  // namespace rescue
