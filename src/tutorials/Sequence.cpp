/*
 * Shows a tutorial step's object with game time stopped, then hides it, restarts time and marks it
 * passed so that it won't start again.
 */
#include "tutorials/Sequence.h"

#include "platform/animation/Animator.h"
#include "platform/scene/Clock.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/widgets/Button.h"

namespace rescue {

void Sequence::StartSequence() {
  if (isPassed) return;
  world().clock().SetTimeScale(0);
  object().SetActive(true);
}

void Sequence::FinishSequence() {
  isPassed = true;
  world().clock().SetTimeScale(1);
  object().SetActive(false);
}

void SequenceStep::StartSequence() {
  Sequence::StartSequence();
  // The base method returns silently for a passed step, so isPassed is tested again before wiring
  // the button.
  if (isPassed || !continueButton) return;
  // Clearing first leaves a single listener when a step is started twice.
  continueButton->RemoveAllListeners();
  // The Ref lets a click that comes after the step is gone do nothing.
  Ref<SequenceStep> self(this);
  continueButton->AddListener([self] {
    if (self) self->FinishSequence();
  });
}

void SequenceStep::Describe(Fields<SequenceStep>& f) {
  DescribeSequence(f);
  f.Field("continueButton", &SequenceStep::continueButton);
}

}  // namespace rescue
