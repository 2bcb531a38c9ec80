#include "characters/Enemy_Boss.h"

#include "audio/SFXManager.h"
#include "characters/CharacterAnimation.h"
#include "characters/GroundRange.h"
#include "characters/HealthScript.h"
#include "characters/PlayerController.h"
#include "game_flow/PlayFacts.h"
#include "game_flow/WaveController.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavAgent.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/TextLabel.h"

namespace rescue {

void Enemy_Boss::Describe(Fields<Enemy_Boss>& f) {
  DescribeBase(f);
  f.Operation("PlayBossSfx", &Enemy_Boss::PlayBossSfx);
}

// Halted outright on arrival: the crowd would otherwise keep nudging the big body about.
void Enemy_Boss::OnFrame() { StepTowardTarget(true); }

void Enemy_Boss::ChooseTarget() {
  if (navAgent && navAgent->enabled()) navAgent->isStopped = false;
  // The base clears the strike's position lock and makes the claim.
  Enemy_Base::ChooseTarget();
}

Routine Enemy_Boss::TakeDamage() {
  // Nothing pushes the boss while it strikes; it may still turn to face its target.
  if (rb) rb->constraints = RigidBodyConstraints::FreezePosition;
  while (true) {
    if (!chosenEnemy) {
      ChooseTarget();
      co_return;
    }
    h = chosenEnemy->Get<HealthScript>();
    transform().LookAt(chosenEnemy->transform().position());
    if (h) h->ApplyDamage(damageAmount);
    if (animator) animator->PlayAttackAnim();
    co_await Wait(damageRate);
    if (!isAlive || !h || !h->alive) {
      if (animator) animator->PlayIdleAnim();
      ChooseTarget();
      co_await NextFrame();
      co_return;
    }
  }
}

void Enemy_Boss::Die() {
  if (DropOutOfFight() == 0) return;
  WaveController* last = play::LastWave();
  if (last && last->gateAnim) last->gateAnim->SetTrigger("Open");
}

void Enemy_Boss::PlayBossSfx() {
  if (sfx) sfx->SfxPlayDefault();
}

}  // namespace rescue
