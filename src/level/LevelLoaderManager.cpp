/*
 * Turns the saved level number into a scene load and reports on it until the level is there.
 * OnFirstFrame and LoadLevel both start LoadScenesAsync, which either wraps a number past
 * levelsCount and starts itself afresh, or polls the loader once a frame. A failed load goes to
 * ShowLoadFailure, which turns the screen into an offer; BackToFirstLevel undoes those changes and
 * loads again. The routine takes the level by value, so the saved number must be settled before it
 * starts.
 */
#include "level/LevelLoaderManager.h"

#include <algorithm>
#include <cmath>

#include "level/GameData.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/loading/SceneManager.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/TextLabel.h"
#include "progression/SaveOrLoadManager.h"

namespace rescue {

Ref<LevelLoaderManager> LevelLoaderManager::instance;

void LevelLoaderManager::OnCreate() {
  if (!instance) instance = Ref<LevelLoaderManager>(this);
  if (!slider)
    if (Slider* first = world().FindFirst<Slider>()) slider = Ref<Slider>(first);
  loadCorutine = {};
  if (failurePanel) failurePanel->SetActive(false);
  if (backToFirstLevelButton) {
    // Clearing first means one press runs the handler once, even if listeners were attached
    // before.
    backToFirstLevelButton->RemoveAllListeners();
    // The handler holds a Ref and tests it, so a press after this component is gone does nothing.
    backToFirstLevelButton->AddListener([self = Ref<LevelLoaderManager>(this)] {
      if (self) self->BackToFirstLevel();
    });
  }
}

void LevelLoaderManager::OnFirstFrame() {
  SaveOrLoadManager* save = SaveOrLoadManager::instance.get();
  if (!save) {
    Log::Error("LevelLoaderManager: no save store in the loading scene; cannot tell which level to load");
    return;
  }
  // -1 means no level has been saved yet. It must become 1 before the number is read below, or the
  // routine would ask for a scene whose name ends in "-1".
  if (save->CurrentLevel() == -1) save->SetCurrentLevel(1);
  if (versionName) {
    if (GameData* data = GameData::instance.get()) versionName->SetText(data->VersionLabel());
    else Log::Error("LevelLoaderManager: no GameData in the loading scene; the version label stays as it is");
  }
  if (slider) slider->SetValue(0);
  loadCorutine = StartRoutine(LoadScenesAsync(save->CurrentLevel()));
}

void LevelLoaderManager::LoadLevel(int level) { loadCorutine = StartRoutine(LoadScenesAsync(level)); }

Routine LevelLoaderManager::LoadScenesAsync(int level) {
  // With levelsCount 10, level 10 loads as it is and level 11 wraps to 1. Numbers below 1 pass
  // this test and are left to the loader to accept or fail.
  if (level > levelsCount) {
    // With no level at all the wrap below would start itself forever.
    SaveOrLoadManager* save = SaveOrLoadManager::instance.get();
    if (levelsCount < 1 || !save) {
      Log::Error(levelsCount < 1 ? "LevelLoaderManager: levelsCount is " + std::to_string(levelsCount) + "; it needs at least one level"
                                 : std::string("LevelLoaderManager: no save store to wrap the level number in"));
      co_return;
    }
    save->SetCurrentLevel(1);
    // The fresh routine gets level 1, which cannot exceed a levelsCount of at least 1, so the wrap
    // happens once and this routine can end.
    loadCorutine = StartRoutine(LoadScenesAsync(save->CurrentLevel()));
    co_return;
  }
  auto load = world().scenes().LoadAsync(LevelSceneName(level));
  const double started = clock().unscaledTime();
  // The hold counts from the same moment as the bar's time limit below, so both run out together.
  if (minimumSeconds > 0) load->DelayActivationUntil(started + minimumSeconds);
  while (true) {
    if (load->isDone()) {
      if (load->failed()) ShowLoadFailure("Cannot load " + LevelSceneName(level));
      co_return;
    }
    // The bar shows what is loaded, and no more of it than the time held so far.
    float shown = load->progress();
    // The smaller share wins: with minimumSeconds 2, half a second passed and 0.9 loaded, the bar
    // shows 0.25 and the label "%25". The test also keeps a zero minimum out of the division.
    if (minimumSeconds > 0) shown = std::min(shown, static_cast<float>((clock().unscaledTime() - started) / minimumSeconds));
    if (slider) slider->SetValue(shown);
    if (loadingPercent) loadingPercent->SetText(PercentText(shown));
    co_await NextFrame();
  }
}

void LevelLoaderManager::ShowLoadFailure(const std::string& message) {
  // A level that cannot be loaded would leave the player on this screen for ever: say which, on
  // screen and in the log (the loader's own error line above says why), and offer level 1.
  loadFailure_ = message;
  Log::Error("LevelLoaderManager: " + message + "; offering to go back to level 1");
  if (loadingText) loadingText->SetText(message);
  else if (loadingPercent) loadingPercent->SetText(message);
  // The percentage is blanked only when the message has its own label; otherwise the percentage
  // label is the one carrying it.
  if (loadingText && loadingPercent) loadingPercent->SetText("");
  if (failurePanel) failurePanel->SetActive(true);
  if (slider) slider->object().SetActive(false);
}

void LevelLoaderManager::BackToFirstLevel() {
  // The store is checked before anything is changed, so without one the failure panel and its
  // button stay up.
  SaveOrLoadManager* save = SaveOrLoadManager::instance.get();
  if (!save) {
    Log::Error("LevelLoaderManager: no save store to go back to level 1 with");
    return;
  }
  loadFailure_.clear();
  if (failurePanel) failurePanel->SetActive(false);
  if (loadingText) loadingText->SetText("Loading...");
  if (slider) {
    slider->SetValue(0);
    slider->object().SetActive(true);
  }
  save->SetCurrentLevel(1);
  LoadLevel(1);
}

void LevelLoaderManager::LoadLoadingScene() { world().scenes().LoadAsync(loadingSceneKey); }

// Looks only among scenes that are loaded at this moment; it starts no load and does not consult
// levelsCount.
bool LevelLoaderManager::HasNextLevel(int i) {
  bool has = !world().scenes().GetLoadedScene(LevelSceneName(i)).empty();
  Log::Debug(std::string("LevelLoaderManager: HasNextLevel ") + std::to_string(i) + " " + (has ? "true" : "false"));
  return has;
}

std::string LevelLoaderManager::PercentText(float progress) {
  // Written as a negation so that NaN, which fails every comparison, also becomes 0. After both
  // limits the rounding gets 0 to 100; 0.256 gives "%26".
  if (!(progress >= 0)) progress = 0;
  if (progress > 1) progress = 1;
  return "%" + std::to_string(std::lround(progress * 100));
}

void LevelLoaderManager::Describe(Fields<LevelLoaderManager>& f) {
  f.Field("slider", &LevelLoaderManager::slider)
      .Field("loadingPercent", &LevelLoaderManager::loadingPercent)
      .Field("versionName", &LevelLoaderManager::versionName)
      .Field("levelScenesKey", &LevelLoaderManager::levelScenesKey)
      .Field("loadingSceneKey", &LevelLoaderManager::loadingSceneKey)
      .Field("levelsCount", &LevelLoaderManager::levelsCount)
      .Field("minimumSeconds", &LevelLoaderManager::minimumSeconds)
      .Field("loadingText", &LevelLoaderManager::loadingText)
      .Field("failurePanel", &LevelLoaderManager::failurePanel)
      .Field("backToFirstLevelButton", &LevelLoaderManager::backToFirstLevelButton)
      .ReadOnly("loadFailure", &LevelLoaderManager::loadFailure);
  f.Operation("LoadLoadingScene", &LevelLoaderManager::LoadLoadingScene)
      .Operation("BackToFirstLevel", &LevelLoaderManager::BackToFirstLevel);
}

}  // namespace rescue
