/*
 * Starts the current step of a tutorial once the saved tutorial counter has passed this tutorial's
 * index; the step itself then freezes and resumes the game.
 */
#include "tutorials/Tutorials.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "progression/SaveOrLoadManager.h"
#include "tutorials/Sequence.h"

namespace rescue {

void Tutorials::StartTutorial() {
  SaveOrLoadManager* store = SaveOrLoadManager::instance.get();
  // Strictly less: index 0 needs a saved 1. A missing counter reads -1, so it starts no tutorial
  // whose index is 0 or more.
  if (store && index < store->TutorialIndex()) PlaySequences();
}

void Tutorials::PlaySequences() {
  if (currentSequenceIndex < 0 || currentSequenceIndex >= static_cast<int>(sequences.size()) ||
      !sequences[currentSequenceIndex]) {
    Log::Error("Tutorials on '" + object().name() + "': no step " + std::to_string(currentSequenceIndex) + " to play");
    return;
  }
  sequences[currentSequenceIndex]->StartSequence();
}

void TutorialRun::OnCreate() {
  // Hides the steps up front, so that each appears only through its StartSequence.
  for (auto& step : sequences)
    if (step) step->object().SetActive(false);
}

void TutorialRun::Describe(Fields<TutorialRun>& f) { DescribeTutorials(f); }

}  // namespace rescue
