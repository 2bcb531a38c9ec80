#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"

namespace rescue {

class Animator;

// One step of a scene-made tutorial: it shows its own object and holds the game until it is finished
// (by a control or an animation event of the scene).
class Sequence : public Component {
 public:
  // Scene files may set these; no game code reads them.
  Ref<Animator> anim;

  bool isPassed = false;

  virtual void StartSequence();
  virtual void FinishSequence();

 protected:
  template <class T>
  static void DescribeSequence(Fields<T>& f) {
    f.Field("anim", &T::anim).Field("isPassed", &T::isPassed);
    f.Operation("StartSequence", &T::StartSequence).Operation("FinishSequence", &T::FinishSequence);
  }
};

class Button;

// A step finished by a button on it (its "got it" button); the button is wired when the step shows.
class SequenceStep : public Sequence {
 public:
  Ref<Button> continueButton;

  void StartSequence() override;

  static void Describe(Fields<SequenceStep>& f);
};

}  // namespace rescue
