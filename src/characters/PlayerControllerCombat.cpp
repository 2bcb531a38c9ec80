#include <cmath>
#include <vector>

#include "audio/SFXManager.h"
#include "characters/AlliesController.h"
#include "characters/CharacterAnimation.h"
#include "characters/Claims.h"
#include "characters/Enemy_Base.h"
#include "characters/GroundRange.h"
#include "characters/PlayerController.h"
#include "characters/Tags.h"
#include "game_flow/GameManager.h"
#include "game_flow/PlayScreen.h"
#include "game_flow/WaveController.h"
#include "platform/animation/Animator.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/core/MathUtil.h"
#include "platform/navigation/NavAgent.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "progression/AccessibilitySettings.h"
#include "tutorials/FirstSceneTutorial.h"

// The hero in a dungeon: the charge, picking and closing in on guards, the hit cadence (faster
// while the player taps), the walk out along the exit points, the super power and the trap shake.

namespace rescue {

void PlayerController::Engage() {
  for (auto& slot : randomPositionForAllies)
    if (slot) slot->IsFree = true;
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  if (gm->enemyList.empty()) {
    canRun = false;
    currentWayPointIndex = 0;
    if (anim) anim->PlayIdleAnim();
    ChooseTarget();  // nobody to fight: straight to the end of the wave
    if (gm->currentWave && gm->currentWave->thisWaveCamera)
      gm->currentWave->thisWaveCamera->lookAt = Ref<SceneObject>(&object());
    return;
  }
  for (auto& ally : gm->allies)
    if (ally) ally->MoveToQueue(false);
  StartRoutine(ChangeEmotes(EmoteType::Attack, 1));
  currentWayPointIndex = 0;
  canExit = false;
  canRun = false;
  StartRoutine(GoToEngagePoint());
}

Routine PlayerController::GoToEngagePoint() {
  GameManager* gm = GameManager::instance.get();
  if (navAgent) navAgent->SetEnabled(false);
  if (gm) gm->FreezePosition(true, rb);
  if (anim) anim->PlayIdleAnim();
  co_await Wait(0.5);
  if (anim) anim->PlayChargeAnim();
  if (chargeSfx) chargeSfx->PlaySoundEffect(0, false, false);
  PlayParticle(chargeParticle);
  co_await Wait(1.5);
  if (navAgent) {
    navAgent->SetEnabled(true);
    navAgent->speed = normalSpeed;
  }
  if (GameManager* m = GameManager::instance.get()) m->FreezePosition(false, rb);
  ChooseTarget();
}

// Shares the guards' claims with the allies: the first unclaimed guard, or any guard once all are
// claimed.
void PlayerController::ChooseTarget() {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  auto& enemies = gm->enemyList;
  if (!enemies.empty()) {
    chosenEnemy = ClaimFirstOrAny(enemies, &Enemy_Base::canPick, world().random());
    canMoveToEngagePoint = true;
    if (anim) anim->PlayWalkAnim();
    return;
  }
  PlayScreen::Get().ShowTapFastHint(false);
  canAttack = false;
  canRun = false;
  if (navAgent) navAgent->isStopped = false;
  gm->StartEndWaveCor();
  canMoveToEngagePoint = false;
  if (gm->currentWave) ChangeCamera(gm->currentWave->thisWaveCamera);
}

void PlayerController::CloseInOnTarget() {
  if (!chosenEnemy) {
    ChooseTarget();
    return;
  }
  GameManager* gm = GameManager::instance.get();
  const Vec3 target = chosenEnemy->transform().position();
  attackRange = chosenEnemy->playerAttackRange;
  if (navAgent) {
    navAgent->SetDestination(target);
    navAgent->stoppingDistance = attackRange;
  }
  if (!WithinOnGround(transform().position(), target, attackRange)) return;
  // In reach: the HUD's super-power area shows, the first level's lessons are asked for (each shows
  // once, in its turn), and the tap-fast prompt shows unless a lesson is up.
  PlayScreen& screen = PlayScreen::Get();
  screen.ShowSuperPowerArea(true);
  FirstSceneTutorial* tutorial = FirstSceneTutorial::instance.get();
  if (tutorial && gm) {
    if (gm->currentWaveIndex == 1) {
      screen.FillSuperPowerImage();
      tutorial->playTutorial(TutorialKind::SUPERPOWER);
    } else if (gm->currentWaveIndex == 0) {
      tutorial->playTutorial(TutorialKind::ATTAKPLUS);
    }
  }
  if (!tutorial || !tutorial->tutIsPlaying) screen.ShowTapFastHint(true);
  if (navAgent) navAgent->isStopped = true;
  canMoveToEngagePoint = false;
  if (gm && gm->currentWave) ChangeCamera(gm->currentWave->thisWaveEngageCamera);
  canAttack = true;
  if (anim) anim->PlayAttackAnim();
}

// Runs while he has a target and may hit: the timer runs twice as fast during the tap boost, and
// it is not reset between targets, so he keeps hitting the next guard while he walks up to it.
void PlayerController::AttackStep() {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  gm->FreezePosition(true, rb);
  transform().LookAt(chosenEnemy->transform().position());
  Animator* animator = anim ? anim->anim.get() : nullptr;
  if (animator) animator->speed = TapBoost::AttackAnimationSpeed(gm->attackSpeedBoostTimer);
  damageTimer -= TapBoost::HitTimerStep(gm->attackSpeedBoostTimer, clock().deltaTime());
  if (damageTimer < 0) {
    gm->TakeDamage(chosenEnemy, damageAmount);
    PlaySwordSFX();
    PlayParticle(AttackParticle);
    damageTimer = damageRate;
  }
  if (chosenEnemy->isAlive) return;
  gm->FreezePosition(false, rb);
  if (navAgent) navAgent->isStopped = false;
  ChooseTarget();
  if (animator) animator->speed = 1;
}

// A routine form of the hit cadence; the fight itself uses the every-frame attack step.
Routine PlayerController::TakeDamage() {
  for (bool first = true;; first = false) {
    if (!first && !chosenEnemy) {
      ChooseTarget();
      co_return;
    }
    GameManager* gm = GameManager::instance.get();
    if (chosenEnemy) {
      transform().LookAt(chosenEnemy->transform().position());
      if (gm) gm->TakeDamage(chosenEnemy, damageAmount);
    }
    if (anim) anim->PlayAttackAnim();
    if (!isAlive || !chosenEnemy || !chosenEnemy->isAlive) {
      ChooseTarget();
      co_return;
    }
    co_await Wait(damageRate);
  }
}

void PlayerController::ExitDungeon() {
  chosenEnemy.reset();
  if (navAgent) {
    navAgent->speed = normalSpeed;
    navAgent->stoppingDistance = 0;
    navAgent->autoBraking = false;
    navAgent->SetEnabled(false);
  }
  GameManager* gm = GameManager::instance.get();
  if (!gm || !gm->currentWave) return;
  const auto& exits = gm->currentWave->dungeonExitPoints;
  const int k = currentWayPointIndex;
  if (k > static_cast<int>(exits.size()) - 1) {
    StartRoutine(gm->EndWaveCorForAllies());
    currentWayPointIndex = 0;
    gm->currentWaveIndex += 1;
    gm->CheckLevelEnded();
    gm->DebugLog(object().name(), "ENTER NEW WAVE", false);
    canExit = false;
    return;
  }
  if (!exits[k]) {  // a point gone from the scene is skipped rather than walked to forever
    ++currentWayPointIndex;
    return;
  }
  const Vec3 here = transform().position();
  const Vec3 point = exits[k]->transform().position();
  const Vec3 target{point.x, here.y, point.z};
  transform().SetPosition(MoveTowards(here, target, speed * clock().deltaTime()));
  // He faces the way ahead: the first entry point of the wave he walks next.
  const int next = gm->currentWaveIndex + 1;
  Vec3 ahead = target;
  if (next < static_cast<int>(gm->waves.size()) && gm->waves[next] && !gm->waves[next]->dungeonEntryPoint.empty() &&
      gm->waves[next]->dungeonEntryPoint[0])
    ahead = gm->waves[next]->dungeonEntryPoint[0]->transform().position();
  ahead.y = transform().position().y;
  if ((ahead - transform().position()).Magnitude() > 1e-4f) transform().LookAt(ahead);
  const Vec3 now = transform().position();
  if (std::fabs(now.x - target.x) < 0.7f && std::fabs(now.z - target.z) < 1.2f) ++currentWayPointIndex;
}

void PlayerController::ExecuteSuperPower() { StartRoutine(SuperPowerCoru()); }

Routine PlayerController::SuperPowerCoru() {
  canAttack = false;
  if (GameManager* gm = GameManager::instance.get()) gm->superPowerProgress = 0;
  PlayScreen::Get().SuperPowerGaugeChanged();
  if (anim) anim->PlaySuperPowerAnim();
  PlaySuperPowerFirstPart();
  co_await Wait(1);
  PlaySuperPowerSecondPart();
  PlayParticle(superPowerParticle);
  // Gathered first: the blows below may kill, and nothing may change the list under the walk.
  std::vector<Ref<Enemy_Base>> struck;
  if (Physics* physics = world().Service<Physics>())
    for (Collider* c : physics->OverlapSphere(transform().position(), OverlapRadius))
      if (c->object().tag() == Tags::ENEMY_TAG) struck.emplace_back(c->object().Get<Enemy_Base>());
  if (GameManager* gm = GameManager::instance.get()) {
    for (auto& enemy : struck) gm->TakeDamage(enemy, SuperPowerDamageAmount);
    // The blast's own kills do not count toward the next one.
    gm->superPowerProgress = 0;
  }
  co_await Wait(0.25);
  canAttack = true;
  if (anim) {
    if (chosenEnemy && chosenEnemy->isAlive) anim->PlayAttackAnim();
    else anim->PlayIdleAnim();
  }
}

void PlayerController::ShakeOnTraps(float duration, float magnitude) {
  StartRoutine(ShakeOnTrapsCor(duration, magnitude));
}

Routine PlayerController::ShakeOnTrapsCor(float duration, float magnitude) {
  if (noise && !AccessibilitySettings::Of(world()).reducedMotion()) noise->amplitudeGain = magnitude;
  co_await Wait(duration);
  if (noise) noise->amplitudeGain = 0;
}

}  // namespace rescue
