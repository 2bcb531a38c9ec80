/*
 * Turns gesture calls into animator parameters by two paths. One-shot gestures go through
 * SetAnimTrigger, which lowers both movement bools before firing; walking and running go through
 * SetAnimBool, which raises one bool and lowers the other. Both paths end in Echo, which passes
 * the object's name and the tag to the debug log. Without an animator the gestures change nothing
 * but are still echoed.
 */
#include "characters/CharacterAnimation.h"

#include "characters/AnimationTags.h"
#include "game_flow/PlayFacts.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace rescue {

void CharacterAnimation::Describe(Fields<CharacterAnimation>& f) {
  f.Field("anim", &CharacterAnimation::anim)
      .Operation("PlayIdleAnim", &CharacterAnimation::PlayIdleAnim)
      .Operation("PlayWalkAnim", &CharacterAnimation::PlayWalkAnim)
      .Operation("PlayRunAnim", &CharacterAnimation::PlayRunAnim)
      .Operation("PlayAttackAnim", &CharacterAnimation::PlayAttackAnim)
      .Operation("PlaySuperPowerAnim", &CharacterAnimation::PlaySuperPowerAnim)
      .Operation("PlayCheerUpAnim", &CharacterAnimation::PlayCheerUpAnim)
      .Operation("PlayChargeAnim", &CharacterAnimation::PlayChargeAnim)
      .Operation("PlayRageAnim", &CharacterAnimation::PlayRageAnim)
      .Operation("PlayIntroAnim", &CharacterAnimation::PlayIntroAnim)
      .Operation("DisableMoveAnim", &CharacterAnimation::DisableMoveAnim);
}

void CharacterAnimation::OnCreate() {
  // The lookup replaces whatever value the field held before, so the Animator has to sit on this
  // same object.
  anim = object().Get<Animator>();
  if (!anim) Log::Error("CharacterAnimation on '" + object().name() + "' has no Animator on its object");
}

void CharacterAnimation::PlayIdleAnim() { SetAnimTrigger(AnimationTags::IDLE_TRIGGER); }
// Starts the walk in spite of the false, since SetAnimBool picks the bools by tag alone.
void CharacterAnimation::PlayWalkAnim() { SetAnimBool(AnimationTags::WALK_TRIGGER, false); }
void CharacterAnimation::PlayRunAnim() { SetAnimBool(AnimationTags::RUN_TRIGGER, false); }
void CharacterAnimation::PlayAttackAnim() { SetAnimTrigger(AnimationTags::ATTACK_TRIGGER); }
void CharacterAnimation::PlaySuperPowerAnim() { SetAnimTrigger(AnimationTags::SUPER_POWER_TRIGGER); }
void CharacterAnimation::PlayCheerUpAnim() { SetAnimTrigger(AnimationTags::CHEER_UP_TRIGGER); }
void CharacterAnimation::PlayChargeAnim() { SetAnimTrigger(AnimationTags::CHARGE_TRIGGER); }
void CharacterAnimation::PlayRageAnim() { SetAnimTrigger(AnimationTags::RAGE_TRIGGER); }
void CharacterAnimation::PlayIntroAnim() { SetAnimTrigger(AnimationTags::INTRO_TRIGGER); }

// Walk and Run hold their value until lowered, so a loop left on would still be asked for after a
// gesture.
void CharacterAnimation::DisableMoveAnim() {
  if (!anim) return;
  anim->SetBool(AnimationTags::WALK_TRIGGER, false);
  anim->SetBool(AnimationTags::RUN_TRIGGER, false);
}

void CharacterAnimation::SetAnimTrigger(const std::string& tag) {
  // After PlayRunAnim, a PlayAttackAnim lowers Run and then fires Attack; running resumes only
  // when it is asked for again.
  DisableMoveAnim();
  if (anim) anim->SetTrigger(tag);
  Echo(tag);
}

void CharacterAnimation::SetAnimBool(const std::string& tag, bool /*active*/) {
  if (anim) {
    // The comparison is by text. A tag other than these two leaves both bools as they were.
    if (tag == AnimationTags::WALK_TRIGGER) {
      anim->SetBool(AnimationTags::WALK_TRIGGER, true);
      anim->SetBool(AnimationTags::RUN_TRIGGER, false);
    } else if (tag == AnimationTags::RUN_TRIGGER) {
      anim->SetBool(AnimationTags::RUN_TRIGGER, true);
      anim->SetBool(AnimationTags::WALK_TRIGGER, false);
    }
  }
  Echo(tag);
}

void CharacterAnimation::Echo(const std::string& tag) {
  play::DebugLog("Anim Play", object().name() + " " + tag, false);
}

}  // namespace rescue
