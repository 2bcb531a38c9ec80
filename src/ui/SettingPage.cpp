#include "ui/SettingPage.h"

#include "platform/audio/AudioService.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/TextLabel.h"
#include "ui/UI_Manager.h"

namespace rescue {

Ref<SettingPage> SettingPage::instance;

namespace {
void ShowSwitch(const Ref<Image>& icon, const Ref<TextLabel>& state, bool on) {
  if (icon) {
    Color c = icon->color();
    c.a = on ? 1.0f : 0.35f;
    icon->SetColor(c);
  }
  if (state) state->SetText(on ? "ON" : "OFF");
}
}  // namespace

void SettingPage::SetValuesOnSceneLoad() {
  if (!instance) instance = Ref<SettingPage>(this);
}

void SettingPage::SetValues() {
  if (soundBtn) {
    soundBtn->RemoveAllListeners();
    soundBtn->AddListener([this] { ToggleSound(); });
  }
  if (musicBtn) {
    musicBtn->RemoveAllListeners();
    musicBtn->AddListener([this] { ToggleMusic(); });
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
  ShowSwitch(soundIcon, soundState, soundOn());
  ShowSwitch(musicIcon, musicState, musicOn());
}

void SettingPage::Describe(Fields<SettingPage>& f) {
  f.Field("items", &SettingPage::items)
      .Field("soundBtn", &SettingPage::soundBtn)
      .Field("musicBtn", &SettingPage::musicBtn)
      .Field("backBtn", &SettingPage::backBtn)
      .Field("soundIcon", &SettingPage::soundIcon)
      .Field("musicIcon", &SettingPage::musicIcon)
      .Field("soundState", &SettingPage::soundState)
      .Field("musicState", &SettingPage::musicState)
      .ReadOnly("soundOn", &SettingPage::soundOn)
      .ReadOnly("musicOn", &SettingPage::musicOn);
  f.Operation("Open", &SettingPage::Open);
  f.Operation("ToggleSound", &SettingPage::ToggleSound).Operation("ToggleMusic", &SettingPage::ToggleMusic);
}

}  // namespace rescue
