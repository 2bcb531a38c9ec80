#include "ui/SettingPage.h"

#include "platform/audio/AudioService.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "platform/widgets/Button.h"
#include "ui/Switch_Item.h"
#include "ui/UI_Manager.h"

namespace rescue {

Ref<SettingPage> SettingPage::instance;

void SettingPage::SetValuesOnSceneLoad() {
  if (!instance) instance = Ref<SettingPage>(this);
}

void SettingPage::SetValues() {
  if (soundSwitch && soundSwitch->button) {
    soundSwitch->button->RemoveAllListeners();
    soundSwitch->button->AddListener([this] { ToggleSound(); });
  }
  if (musicSwitch && musicSwitch->button) {
    musicSwitch->button->RemoveAllListeners();
    musicSwitch->button->AddListener([this] { ToggleMusic(); });
  }
  if (backBtn) {
    backBtn->RemoveAllListeners();
    backBtn->AddListener([] {
      if (QV::UI::UI_Manager* ui = QV::UI::UI_Manager::instance.get()) ui->OnBackPressed();
    });
  }
  ShowSwitches();
}

bool SettingPage::soundOn() const {
  AudioService* audio = world().Service<AudioService>();
  return audio ? audio->soundOn() : true;
}

bool SettingPage::musicOn() const {
  AudioService* audio = world().Service<AudioService>();
  return audio ? audio->musicOn() : true;
}

void SettingPage::ToggleSound() {
  if (AudioService* audio = world().Service<AudioService>())
    if (auto s = audio->SetSoundOn(!audio->soundOn()); !s) Log::Warning("sound setting not saved: " + s.error());
  ShowSwitches();
}

void SettingPage::ToggleMusic() {
  if (AudioService* audio = world().Service<AudioService>())
    if (auto s = audio->SetMusicOn(!audio->musicOn()); !s) Log::Warning("music setting not saved: " + s.error());
  ShowSwitches();
}

void SettingPage::ShowSwitches() {
  if (soundSwitch) soundSwitch->Show(soundOn());
  if (musicSwitch) musicSwitch->Show(musicOn());
}

void SettingPage::Describe(Fields<SettingPage>& f) {
  f.Field("items", &SettingPage::items)
      .Field("soundSwitch", &SettingPage::soundSwitch)
      .Field("musicSwitch", &SettingPage::musicSwitch)
      .Field("backBtn", &SettingPage::backBtn)
      .ReadOnly("soundOn", &SettingPage::soundOn)
      .ReadOnly("musicOn", &SettingPage::musicOn);
  f.Operation("Open", &SettingPage::Open).Operation("SetValues", &SettingPage::SetValues);
  f.Operation("ToggleSound", &SettingPage::ToggleSound).Operation("ToggleMusic", &SettingPage::ToggleMusic);
}

}  // namespace rescue
