/*
 * Labels the main menu with the dungeon number and wires its start button, which first asks the
 * page manager to start the game and then plays the run tutorial.
 */
#include "ui/MenuPage.h"

#include <algorithm>
#include <string>

#include "level/PlayedLevel.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/TextLabel.h"
#include "tutorials/FirstSceneTutorial.h"
#include "ui/UI_Manager.h"

namespace rescue {

Ref<MenuPage> MenuPage::instance;

void MenuPage::SetValuesOnSceneLoad() {
  if (!instance) instance = Ref<MenuPage>(this);
}

void MenuPage::SetValues() {
  if (levelNameText) levelNameText->SetText("Dungeon " + std::to_string(PlayedLevelNumber(world())));
  if (!startButton) return;
  // SetValues runs on every opening, so the earlier listener goes first; otherwise a second
  // opening would make one tap start the level twice.
  startButton->RemoveAllListeners();
  startButton->AddListener([] {
    if (QV::UI::UI_Manager* ui = QV::UI::UI_Manager::instance.get()) ui->StartGame();
    if (FirstSceneTutorial* tutorial = FirstSceneTutorial::instance.get()) tutorial->playTutorial(TutorialKind::RUN);
  });
}

void MenuPage::Describe(Fields<MenuPage>& f) {
  f.Field("items", &MenuPage::items).Field("startButton", &MenuPage::startButton)
      .Field("levelNameText", &MenuPage::levelNameText);
  f.Operation("Open", &MenuPage::Open);
  f.Operation("SetValues", &MenuPage::SetValues);
}

}  // namespace rescue
