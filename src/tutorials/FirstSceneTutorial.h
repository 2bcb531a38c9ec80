#pragma once
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"
#include "tutorials/TutorialKind.h"

namespace rescue {

class SceneObject;

// The first level's three lessons, one at a time: run (hold), attack faster (tap), super power. Each
// freezes the game under its overlay until the player touches the play area. Finished lessons are
// counted in the save.
class FirstSceneTutorial : public Component {
 public:
  static Ref<FirstSceneTutorial> instance;

  // Scene files may set these; no game code reads them.
  TutorialKind tutorialKind = TutorialKind::RUN;

  Ref<SceneObject> runTutorial;
  Ref<SceneObject> attackTutorial;
  Ref<SceneObject> superPowerTutorial;
  int tutIndex = 0;
  bool tutIsPlaying = false;

  static constexpr float kRunDelay = 4;

  void OnCreate() override;

  void playTutorial(TutorialKind tut);
  void StopTutorial();
  Routine playTutorialCor(Ref<SceneObject> go, float time);

  static void Describe(Fields<FirstSceneTutorial>& f);

 private:
  void Show(Ref<SceneObject> overlay);
  void HideOverlays();
  // Script access: the three requests and the stop.
  void PlayRun() { playTutorial(TutorialKind::RUN); }
  void PlayAttack() { playTutorial(TutorialKind::ATTAKPLUS); }
  void PlaySuperPower() { playTutorial(TutorialKind::SUPERPOWER); }
  bool runPending_ = false;
};

}  // namespace rescue
