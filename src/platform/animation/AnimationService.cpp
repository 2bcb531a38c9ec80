/*
 * Keeps refs to the components added to it, drops the dead ones at the start of AfterFrame, then
 * advances the active and enabled ones, animators before legacy animations.
 */
#include "platform/animation/AnimationService.h"

#include <algorithm>

#include "platform/animation/Animator.h"

namespace rescue {

void AnimationService::Add(Animator& animator) { animators_.emplace_back(&animator); }
void AnimationService::Add(LegacyAnimation& animation) { legacy_.emplace_back(&animation); }

void AnimationService::AfterFrame(float dt) {
  std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
  std::erase_if(legacy_, [](const Ref<LegacyAnimation>& a) { return !a; });
  // Indexing against a fresh size() stays valid even if the list grows mid-loop.
  for (size_t i = 0; i < animators_.size(); ++i)
    if (Animator* a = animators_[i].get(); a && a->isActiveAndEnabled()) a->Advance(dt);
  for (size_t i = 0; i < legacy_.size(); ++i)
    if (LegacyAnimation* a = legacy_[i].get(); a && a->isActiveAndEnabled()) a->Advance(dt);
}

}  // namespace rescue
