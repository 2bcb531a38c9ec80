/*
 * Takes a guard from standing still to striking. Engage starts a routine that delays, charges and
 * calls ChooseTarget, which raises canMoveToEngagePoint. StepTowardTarget then steers toward
 * chosenEnemy each frame until it is within offsetToAttack, where canAttack replaces the first
 * flag and starts TakeDamage. The band to pick from and the list of fighting guards both live in
 * the shared GameManager.
 */
#include "characters/Enemy_Base.h"

#include "audio/SFXManager.h"
#include "characters/AlliesController.h"
#include "characters/CharacterAnimation.h"
#include "characters/Claims.h"
#include "characters/GroundRange.h"
#include "characters/HealthScript.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "platform/navigation/NavAgent.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/TextLabel.h"

namespace rescue {

void Enemy_Base::OnFirstFrame() {
  canPick = true;
  if (GameManager::instance) player = GameManager::instance->player;
  sfx = object().Get<SFXManager>();
  animator = object().Get<CharacterAnimation>();
  navAgent = object().Get<NavAgent>();
  // Until this lookup has run OwnHealth returns null, and ReceiveDamage has no effect.
  health = object().Get<HealthScript>();
  if (emoteImg) {
    emoteImg->object().SetActive(false);
    emoteText = emoteImg->object().GetInChildren<TextLabel>(true);
  }
  rb = object().Get<RigidBody>();
}

void Enemy_Base::Engage() { StartRoutine(GoToEngagePoint()); }

Routine Enemy_Base::GoToEngagePoint() {
  // Staggered so the guards of one dungeon do not charge as one.
  co_await Wait(world().random().Range(0.5f, 1.5f));
  if (animator) animator->PlayChargeAnim();
  if (sfx) sfx->SfxPlay(true, -1, false, true);
  // Together with the random delay, the target is chosen 1.5 to 2.5 seconds after Engage.
  co_await Wait(1.0);
  ChooseTarget();
}

void Enemy_Base::ChooseTarget() {
  // Comes before the early returns, so the body is unfrozen even when no target is picked.
  if (rb) rb->constraints = RigidBodyConstraints::None;
  if (!player || !player->isAlive) return;
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  auto& band = gm->allies;
  if (band.empty()) {
    chosenEnemy = &player->object();
  } else {
    // If only the second of three members is unclaimed, it is taken and its flag goes down; the
    // next guard then gets one of the three at random.
    AlliesController* pick = ClaimFirstOrAny(band, &AlliesController::canPickForAttack, world().random());
    chosenEnemy = pick ? &pick->object() : nullptr;
  }
  if (animator) animator->PlayRunAnim();
  canMoveToEngagePoint = true;
}

void Enemy_Base::OnFrame() { StepTowardTarget(false); }

void Enemy_Base::StepTowardTarget(bool haltOnArrival) {
  if (!isAlive) return;
  if (canMoveToEngagePoint) {
    // The flag can be up with no target, as when the pick was null or the target went away, so the
    // choice is tried again on each frame.
    if (!chosenEnemy) {
      ChooseTarget();
    } else {
      const Vec3 target = chosenEnemy->transform().position();
      if (navAgent) {
        navAgent->SetDestination(target);
        navAgent->stoppingDistance = offsetToAttack;
      }
      if (WithinOnGround(transform().position(), target, offsetToAttack)) {
        if (haltOnArrival && navAgent && navAgent->enabled()) navAgent->isStopped = true;
        canMoveToEngagePoint = false;
        canAttack = true;
      }
    }
  }
  if (canAttack) {
    StartRoutine(TakeDamage());
    // Lowered as soon as the routine starts; left up, it would start another attack loop on every
    // frame.
    canAttack = false;
  }
  if (playerCanvas && GameManager::instance && GameManager::instance->mainCameraObj)
    playerCanvas->transform().LookAt(GameManager::instance->mainCameraObj->transform().position());
}

int Enemy_Base::DropOutOfFight() {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return 0;
  int removed = 0;
  auto& list = gm->enemyList;
  // The whole list is walked: an enemy listed twice drops out of both places.
  for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
    if (list[i].get() != this) continue;
    // Walking from the back keeps the unvisited indices valid after an erase. For {A, this, B,
    // this} entries 3 and 1 go, and the result is 2.
    list.erase(list.begin() + i);
    if (playerCanvas) playerCanvas->object().SetActive(false);
    if (rootMesh) rootMesh->SetActive(false);
    if (navAgent) navAgent->SetEnabled(false);
    isAlive = false;
    if (deathParticle) deathParticle->Play();
    // Called after the erase, so the manager's list is already one entry shorter. A guard that is
    // not listed gets none of these steps, and the result is 0.
    gm->CheckSuperPowerActivate();
    ++removed;
  }
  return removed;
}

Routine Enemy_Base::TakeDamage() { co_await NextFrame(); }

void Enemy_Base::Die() {}

HealthScript* Enemy_Base::OwnHealth() const { return health.get(); }

void Enemy_Base::SetHealthbar(float val, Color color) {
  if (healthbarSlider) healthbarSlider->SetValue(val);
  if (healthbarColorImg) healthbarColorImg->SetColor(color);
}

void Enemy_Base::PlaySwordSFX() {
  if (swordSfx) swordSfx->PlayPlayerSFX();
}

}  // namespace rescue
