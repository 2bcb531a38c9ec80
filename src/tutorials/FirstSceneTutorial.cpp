/*
 * Runs three lessons in a fixed order gated by tutIndex: 0 admits run, 1 attack, 2 super power,
 * and from 3 on none. A request out of turn is ignored. Show freezes the clock and raises the
 * overlay; StopTutorial reverses both and advances tutIndex, so it must come before the next
 * lesson can be accepted.
 */
#include "tutorials/FirstSceneTutorial.h"

#include "platform/scene/Clock.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "progression/SaveOrLoadManager.h"

namespace rescue {

Ref<FirstSceneTutorial> FirstSceneTutorial::instance;

void FirstSceneTutorial::OnCreate() {
  if (!instance) instance = Ref<FirstSceneTutorial>(this);
  HideOverlays();
  // Every play of this level offers the three lessons again; the saved counter only adds up the
  // finished ones for the scene-made tutorials.
  tutIndex = 0;
}

void FirstSceneTutorial::playTutorial(TutorialKind tut) {
  switch (tut) {
    case TutorialKind::RUN:
      // tutIndex stays 0 while the routine waits out kRunDelay, so runPending_ is what stops
      // repeated requests in those four seconds from starting a second routine.
      if (tutIndex != 0 || runPending_) return;
      runPending_ = true;
      StartRoutine(playTutorialCor(runTutorial, kRunDelay));
      break;
    case TutorialKind::ATTAKPLUS:
      if (tutIndex != 1 || tutIsPlaying) return;
      Show(attackTutorial);
      break;
    case TutorialKind::SUPERPOWER:
      if (tutIndex != 2 || tutIsPlaying) return;
      Show(superPowerTutorial);
      break;
  }
}

Routine FirstSceneTutorial::playTutorialCor(Ref<SceneObject> go, float time) {
  // The wait comes before Show, so the game keeps running until the overlay appears.
  co_await Wait(time);
  runPending_ = false;
  Show(go);
}

void FirstSceneTutorial::Show(Ref<SceneObject> overlay) {
  tutIsPlaying = true;
  world().clock().SetTimeScale(0);
  // Without an overlay the lesson still counts as playing and the clock stays stopped until
  // StopTutorial.
  if (overlay) overlay->SetActive(true);
}

void FirstSceneTutorial::StopTutorial() {
  world().clock().SetTimeScale(1);
  tutIsPlaying = false;
  tutIndex += 1;
  // A missing counter reads -1, so on a fresh save the first finished lesson stores 0 and the
  // third stores 2.
  if (SaveOrLoadManager* store = SaveOrLoadManager::instance.get()) store->SetTutorialIndex(store->TutorialIndex() + 1);
  HideOverlays();
}

void FirstSceneTutorial::HideOverlays() {
  // The list holds pointers to the members, so no Ref is copied; overlays that the scene left
  // empty are skipped.
  for (auto* overlay : {&runTutorial, &attackTutorial, &superPowerTutorial})
    if (*overlay) (*overlay)->SetActive(false);
}

void FirstSceneTutorial::Describe(Fields<FirstSceneTutorial>& f) {
  f.Field("tutorialKind", &FirstSceneTutorial::tutorialKind)
      .Field("runTutorial", &FirstSceneTutorial::runTutorial)
      .Field("attackTutorial", &FirstSceneTutorial::attackTutorial)
      .Field("superPowerTutorial", &FirstSceneTutorial::superPowerTutorial)
      .Field("tutIndex", &FirstSceneTutorial::tutIndex)
      .Field("tutIsPlaying", &FirstSceneTutorial::tutIsPlaying)
      .Operation("StopTutorial", &FirstSceneTutorial::StopTutorial)
      .Operation("PlayRun", &FirstSceneTutorial::PlayRun)
      .Operation("PlayAttack", &FirstSceneTutorial::PlayAttack)
      .Operation("PlaySuperPower", &FirstSceneTutorial::PlaySuperPower);
}

}  // namespace rescue
