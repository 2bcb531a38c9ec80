#pragma once
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"

namespace rescue {

class Animator;

// The one way game code drives a character's animator: one call per gesture. Every trigger ends
// the walk/run loop; walk and run are never on together.
class CharacterAnimation : public Component {
 public:
  Ref<Animator> anim;

  void PlayIdleAnim();
  void PlayWalkAnim();
  void PlayRunAnim();
  void PlayAttackAnim();
  void PlaySuperPowerAnim();
  void PlayCheerUpAnim();
  void PlayChargeAnim();
  void PlayRageAnim();
  void PlayIntroAnim();

  void SetAnimTrigger(const std::string& tag);
  // Switches the loop named by tag on; active is not consulted (walk and run only ever go on here).
  void SetAnimBool(const std::string& tag, bool active);
  void DisableMoveAnim();

  void OnCreate() override;

  static void Describe(Fields<CharacterAnimation>& f);

 private:
  void Echo(const std::string& tag);
};

}  // namespace rescue
