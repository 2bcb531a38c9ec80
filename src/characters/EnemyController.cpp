/*
 * Gives the ordinary guard its attack loop and its death. Enemy_Base starts TakeDamage once the
 * guard is within reach of chosenEnemy; when the loop ends it hands over to ChooseTarget, and the
 * next arrival starts a new loop. Die just takes the guard out of the fight.
 */
#include "characters/EnemyController.h"

#include "audio/SFXManager.h"
#include "characters/CharacterAnimation.h"
#include "characters/HealthScript.h"
#include "characters/PlayerController.h"
#include "platform/navigation/NavAgent.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/TextLabel.h"

namespace rescue {

void EnemyController::Describe(Fields<EnemyController>& f) { DescribeBase(f); }

Routine EnemyController::TakeDamage() {
  if (animator) animator->PlayAttackAnim();
  // The health taken here stays in use for the whole routine, as the target's object may go.
  Ref<HealthScript> targetHealth = chosenEnemy ? chosenEnemy->Get<HealthScript>() : nullptr;
  while (true) {
    if (chosenEnemy) transform().LookAt(chosenEnemy->transform().position());
    // The blow comes before the wait, so the first lands at once and damageRate spaces the later
    // ones.
    if (targetHealth) targetHealth->ApplyDamage(damageAmount);
    if (!isAlive || !targetHealth || !targetHealth->alive) {
      ChooseTarget();
      co_return;
    }
    co_await Wait(damageRate);
    if (!chosenEnemy) {
      ChooseTarget();
      co_return;
    }
  }
}

void EnemyController::Die() { DropOutOfFight(); }

}  // namespace rescue
