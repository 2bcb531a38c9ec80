#pragma once
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"

namespace rescue {

class Sequence;

// A scene-made tutorial that plays only for players who have finished more lessons than `index`
// (the saved tutorial counter).
class Tutorials : public Component {
 public:
  int index = 0;
  std::vector<Ref<Sequence>> sequences;

 protected:
  int currentSequenceIndex = 0;

 public:
  void OnFirstFrame() override { StartTutorial(); }

  void StartTutorial();
  void PlaySequences();

 protected:
  template <class T>
  static void DescribeTutorials(Fields<T>& f) {
    f.Field("index", &T::index).Field("sequences", &T::sequences).Field("currentSequenceIndex", &T::currentSequenceIndex);
    f.Operation("StartTutorial", &T::StartTutorial).Operation("PlaySequences", &T::PlaySequences);
  }
};

// The tutorial whose steps wait hidden until it plays.
class TutorialRun : public Tutorials {
 public:
  void OnCreate() override;

  static void Describe(Fields<TutorialRun>& f);
};

}  // namespace rescue
