/*
 * Takes one ally from freed prisoner to follower to fighter. Most of the control runs through
 * flags: methods and routines set them, and OnFrame reads them to walk to a slot, chase, attack or
 * check for arrival. A release starts with PrisonersWalkToPlayer and ends in
 * ArrivalOfFreedPrisoner. A fight starts with Engage and then cycles through ChooseTarget, the
 * chase in OnFrame and the TakeDamage routine until no enemies are left. The band, the enemy list
 * and the current wave are shared through GameManager, while movement passes between the nav
 * agent, direct positioning and the hero's transform as parent.
 */
#include "characters/AlliesController.h"

#include <algorithm>

#include "audio/SFXManager.h"
#include "characters/CharacterAnimation.h"
#include "characters/Claims.h"
#include "characters/Enemy_Base.h"
#include "characters/GroundRange.h"
#include "characters/HealthScript.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "game_flow/PlayScreen.h"
#include "game_flow/WaveController.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/navigation/NavAgent.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/TextLabel.h"
#include "util/DestroyAfterTime.h"

namespace rescue {

void AlliesController::Describe(Fields<AlliesController>& f) {
  using A = AlliesController;
  f.Field("isAlive", &A::isAlive)
      .Field("isPrisoner", &A::isPrisoner)
      .Field("walkParticle", &A::walkParticle)
      .Field("runParticle", &A::runParticle)
      .Field("deathParticle", &A::deathParticle)
      .Field("heartParticle", &A::heartParticle)
      .Field("rootMesh", &A::rootMesh)
      .Field("firstTimeToFollow", &A::firstTimeToFollow)
      .Field("canRun", &A::canRun)
      .Field("canExit", &A::canExit)
      .Field("standingPosition", &A::standingPosition)
      .Field("prisonerReachPlayer", &A::prisonerReachPlayer)
      .Field("canfollow", &A::canfollow)
      .Field("rb", &A::rb)
      .Field("activeAllyInHall", &A::activeAllyInHall)
      .Field("capsulCollider", &A::capsulCollider)
      .Field("damageRate", &A::damageRate)
      .Field("attackRange", &A::attackRange)
      .Field("damageAmount", &A::damageAmount)
      .Field("canAttack", &A::canAttack)
      .Field("canMoveToEngagePoint", &A::canMoveToEngagePoint)
      .Field("canPickForAttack", &A::canPickForAttack)
      .Field("player", &A::player)
      .Field("anim", &A::anim)
      .Field("navAgent", &A::navAgent)
      .Field("healthScript", &A::healthScript)
      .Field("chosenEnemy", &A::chosenEnemy)
      .Field("playerCanvas", &A::playerCanvas)
      .Field("healthbarSlider", &A::healthbarSlider)
      .Field("healthbarColorImg", &A::healthbarColorImg)
      .Field("emoteImg", &A::emoteImg)
      .Field("emoteText", &A::emoteText)
      .Field("happySfx", &A::happySfx)
      .Field("canPlayHappySfx", &A::canPlayHappySfx)
      .Field("EndPosition", &A::EndPosition)
      .Field("EndPositionIndex", &A::EndPositionIndex)
      .Field("isLevelEnded", &A::isLevelEnded)
      .Field("freezeAllies", &A::freezeAllies)
      .Field("isInDungeon", &A::isInDungeon)
      .Field("rewardPos", &A::rewardPos)
      .Field("emotesData", &A::emotesData)
      .Field("rpColor", &A::rpColor)
      .Field("reachToPlayer", &A::reachToPlayer)
      .Operation("Move", &A::Move)
      .Operation("ChooseRandomPosToFollow", &A::ChooseRandomPosToFollow)
      .Operation("PrisonersWalkToPlayer", &A::PrisonersWalkToPlayer)
      .Operation("HeartParticle", &A::HeartParticle)
      .Operation("StopRunParticles", &A::StopRunParticles)
      .Operation("ChangeAllyToReward", &A::ChangeAllyToReward)
      .Operation("ExitDungeon", &A::ExitDungeon)
      .Operation("Engage", &A::Engage)
      .Operation("GoToEngagePoint", &A::GoToEngagePoint)
      .Operation("ChooseTarget", &A::ChooseTarget)
      .Operation("TakeDamage", &A::TakeDamage)
      .Operation("Die", &A::Die)
      .Operation("PlaySwordSFX", &A::PlaySwordSFX);
}

void AlliesController::OnCreate() {
  anim = object().Get<CharacterAnimation>();
  rb = object().Get<RigidBody>();
  navAgent = object().Get<NavAgent>();
  healthScript = object().Get<HealthScript>();
  capsulCollider = object().Get<CapsuleCollider>();
  // Picks the first component that is missing, so one message is logged even if several are
  // absent. The ally stays in use, which is why later code tests these references before using
  // them.
  const char* missing = !anim ? "CharacterAnimation" : !rb ? "RigidBody" : !navAgent ? "NavAgent"
                        : !healthScript ? "HealthScript" : !capsulCollider ? "CapsuleCollider" : nullptr;
  if (missing) Log::Error("AlliesController on '" + object().name() + "' needs a " + missing + " on its object");
}

void AlliesController::OnFirstFrame() {
  firstTimeToFollow = false;
  if (GameManager::instance) player = GameManager::instance->player;
  if (emoteImg) {
    emoteImg->object().SetActive(false);
    emoteText = emoteImg->object().GetInChildren<TextLabel>(true);
  }
}

void AlliesController::OnFrame() {
  if (!isAlive) return;
  // Walking to a slot gives way to the chase, because Move switches off the nav agent that the
  // chase steers with.
  if (!canMoveToEngagePoint && !isPrisoner && canRun) Move();
  if (canExit) ExitDungeon();

  if (canMoveToEngagePoint) {
    if (navAgent && navAgent->enabled() && player) navAgent->speed = player->normalSpeed;
    // Also true when the enemy was destroyed during the chase. The new target is then approached
    // from the next frame on.
    if (!chosenEnemy) {
      ChooseTarget();
    } else {
      // The range comes from the enemy, so it is overwritten for each target and doubles as the
      // agent's stopping distance.
      attackRange = chosenEnemy->playerAttackRange;
      const Vec3 target = chosenEnemy->transform().position();
      if (navAgent && navAgent->enabled()) {
        navAgent->SetDestination(target);
        navAgent->stoppingDistance = attackRange;
      }
      if (WithinOnGround(transform().position(), target, attackRange)) {
        // In range, the chase hands over to the attack: the agent halts, and canAttack is picked
        // up further down in this same frame.
        if (navAgent) navAgent->isStopped = true;
        canAttack = true;
        canMoveToEngagePoint = false;
      }
    }
  }

  // The flag is cleared at once so that one arrival starts one routine. The routine repeats the
  // blows by itself.
  if (canAttack) {
    StartRoutine(TakeDamage());
    canAttack = false;
    if (anim) anim->PlayAttackAnim();
  }

  if (isLevelEnded) {
    if (freezeAllies) ChangeAllyToReward();
    else CheckEndPosiotion(EndPosition, EndPositionIndex);
  }

  // Runs each frame from the release until the arrival is accepted.
  if (!prisonerReachPlayer) ArrivalOfFreedPrisoner();

  if (playerCanvas && GameManager::instance && GameManager::instance->mainCameraObj)
    playerCanvas->transform().LookAt(GameManager::instance->mainCameraObj->transform().position());
}

// A freed prisoner counts as arrived near the hero. In a small band every prisoner waits for the
// wave's last one; in a band of four or more the first lucky pick of a nearby member will do.
void AlliesController::ArrivalOfFreedPrisoner() {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  const int n = static_cast<int>(gm->allies.size());
  if (n < 4) {
    // Measured against the point chosen at the release, not against where the hero is now.
    if (!WithinOnGround(transform().position(), reachToPlayer, 3)) return;
    RemoveFromWavePrisoners();
    // This branch repeats every frame while others are still on their way, so the flag limits the
    // ally to one cheer. Taking it off the wave's list again is harmless, as an absent entry is
    // ignored.
    if (canPlayHappySfx) {
      Cheer();
      canPlayHappySfx = false;
    }
    PlayScreen::Get().BandChanged();
    // The last arrival empties the list. Those already waiting find it empty on their own next
    // check and finish through this same branch.
    if (WavePrisonersEmpty()) {
      prisonerReachPlayer = true;
      gm->ExitDungeon();
      canPlayHappySfx = true;
    }
    return;
  }
  // One member is tried per frame. A failed pick leaves prisonerReachPlayer false, so another is
  // drawn on the next frame.
  const int pick = world().random().Range(0, n);
  AlliesController* member = gm->allies[pick].get();
  // A member destroyed since it joined reads empty and cannot be reached.
  if (!member || !WithinOnGround(transform().position(), member->transform().position(), 3)) return;
  RemoveFromWavePrisoners();
  prisonerReachPlayer = true;
  Cheer();
  PlayScreen::Get().BandChanged();
  if (WavePrisonersEmpty()) gm->ExitDungeon();
}

void AlliesController::Cheer() {
  HeartParticle();
  if (anim) anim->PlayCheerUpAnim();
  if (happySfx) happySfx->PlaySFXRandom();
}

void AlliesController::RemoveFromWavePrisoners() {
  GameManager* gm = GameManager::instance.get();
  if (!gm || !gm->currentWave) return;
  auto& list = gm->currentWave->thisWavePrisoners;
  auto it = std::find_if(list.begin(), list.end(), [this](const Ref<AlliesController>& a) { return a.get() == this; });
  if (it != list.end()) list.erase(it);
}

// Without a manager or a current wave there is nobody to wait for, so that counts as empty.
bool AlliesController::WavePrisonersEmpty() const {
  GameManager* gm = GameManager::instance.get();
  return !gm || !gm->currentWave || gm->currentWave->thisWavePrisoners.empty();
}

void AlliesController::PrisonersWalkToPlayer() {
  prisonerReachPlayer = false;
  const int a = world().random().Range(-2, 2);
  const int b = world().random().Range(-2, 2);
  // Freed before its first frame (a scene that starts with the release), it finds the hero itself.
  if (!player && GameManager::instance) player = GameManager::instance->player;
  if (!player) {
    Log::Error("AlliesController '" + object().name() + "' was freed with no hero to walk to");
    return;
  }
  const Vec3 hero = player->transform().position();
  // A fixed point beside the hero's present position, offset by whole units so that prisoners
  // freed together spread out. With the hero at (10, 0, 5), a = -1 and b = 1 it is (9, 0, 6).
  reachToPlayer = Vec3{hero.x + a, hero.y, hero.z + b};
  if (navAgent) navAgent->SetDestination(reachToPlayer);
  if (anim) anim->PlayWalkAnim();
}

void AlliesController::ChooseRandomPosToFollow() {
  if (player) {
    // Takes the first free slot, claiming it before the old one is released, so the ally can't be
    // handed back the slot it is leaving. If none is free it keeps the one it has.
    for (auto& slot : player->randomPositionForAllies) {
      if (!slot || !slot->IsFree) continue;
      slot->IsFree = false;
      if (standingPosition) standingPosition->IsFree = true;
      standingPosition = slot.get();
      break;
    }
  }
  // Set even when no slot was found; Move then logs an error and clears it.
  canRun = true;
}

void AlliesController::Move() {
  if (!player || !standingPosition || !standingPosition->RandomObj) {
    Log::Error("AlliesController '" + object().name() + "' was asked to walk to its slot without holding one");
    canRun = false;
    return;
  }
  if (GameManager::instance && rb) GameManager::instance->FreezePosition(false, rb);
  // Move sets the position directly, so the agent and the collider are switched off to keep them
  // from working against it. MoveToQueue turns the collider back on at arrival.
  if (navAgent) navAgent->SetEnabled(false);
  if (capsulCollider) capsulCollider->SetEnabled(false);

  const Vec3 here = transform().position();
  // Near the hero the ally uses the walking speed, farther off the running speed. The factor of
  // 1.2 lets it gain on a slot that moves along with the hero: a speed of 5 becomes 6.
  const float speed = WithinOnGround(here, player->transform().position(), 3) ? player->normalSpeed : player->runSpeed;
  const Vec3 slot = standingPosition->RandomObj->transform().position();
  transform().SetPosition(MoveTowards(here, slot, speed * 1.2f * clock().deltaTime()));
  transform().LookAt(slot);
  if (WithinOnGround(transform().position(), slot, 0.3f)) MoveToQueue(true);
}

// With true, the ally joins the formation: it becomes a child of the hero and is carried along,
// with no agent and a kinematic body. With false, it is detached and gets physics and navigation
// back.
void AlliesController::MoveToQueue(bool canMoveToQueue) {
  if (capsulCollider) capsulCollider->SetEnabled(true);
  if (canMoveToQueue) {
    if (anim) anim->PlayRunAnim();
    if (navAgent) navAgent->SetEnabled(false);
    if (player) transform().SetParent(&player->transform(), true);
    GameManager* gm = GameManager::instance.get();
    if (gm && gm->currentWave && !gm->currentWave->dungeonEntryPoint.empty() &&
        gm->currentWave->dungeonEntryPoint.back())
      transform().LookAt(gm->currentWave->dungeonEntryPoint.back()->transform().position());
    else
      Log::Error("AlliesController '" + object().name() + "': the current wave has no entry point to face");
    // Built from the quaternion's own x and z: practically no tilt, facing the hero's way.
    const Quat local = transform().localRotation();
    transform().SetLocalRotation(Quat::Euler(local.x, 0, local.z));
    if (rb) rb->isKinematic = true;
    // Ends the calls to Move from OnFrame; from here the parent transform does the moving.
    canRun = false;
    if (anim) anim->PlayRunAnim();
  } else {
    if (rb) rb->isKinematic = false;
    transform().SetParent(nullptr, true);
    if (navAgent) navAgent->SetEnabled(true);
  }
}

// OnFrame calls this every frame while canExit is set. It clears the stopping distance left over
// from a chase and leaves the agent disabled.
void AlliesController::ExitDungeon() {
  isInDungeon = false;
  if (navAgent) {
    navAgent->stoppingDistance = 0;
    if (player) navAgent->speed = player->normalSpeed;
  }
  if (player) transform().LookAt(player->transform().position());
  if (navAgent) navAgent->SetEnabled(false);
}

void AlliesController::HeartParticle() {
  if (heartParticle) heartParticle->Play();
}

// Running and walking effects exclude each other, so starting one stops the other.
void AlliesController::PlayRunParticles(bool isRunning) {
  if (isRunning) {
    if (runParticle) runParticle->Play();
    if (walkParticle) walkParticle->Stop();
  } else {
    if (runParticle) runParticle->Stop();
    if (walkParticle) walkParticle->Play();
  }
}

void AlliesController::StopRunParticles() {
  // The effect objects are deactivated as well as stopped, and PlayRunParticles doesn't activate
  // them again.
  if (runParticle) runParticle->object().SetActive(false);
  if (walkParticle) walkParticle->object().SetActive(false);
  if (runParticle) runParticle->Stop();
  if (walkParticle) walkParticle->Stop();
}

// --- fighting

void AlliesController::Engage() {
  canRun = false;
  standingPosition.reset();
  // Die reads this flag: an ally lost during a fight doesn't cause the follow queue to be rebuilt.
  isInDungeon = true;
  GameManager* gm = GameManager::instance.get();
  if (!gm || gm->enemyList.empty()) {
    if (anim) anim->PlayIdleAnim();
    return;
  }
  // Must be off before the fight, or OnFrame would keep calling ExitDungeon, which disables the
  // agent needed for the chase.
  canExit = false;
  StartRoutine(GoToEngagePoint());
}

// Holds the ally still for 2 seconds before the chase: 0.5 idle, then 1.5 for the rage animation.
// The agent is enabled after the first wait but stays stopped until the second is over.
Routine AlliesController::GoToEngagePoint() {
  if (GameManager::instance && rb) GameManager::instance->FreezePosition(true, rb);
  if (navAgent) {
    navAgent->isStopped = true;
    navAgent->SetEnabled(false);
  }
  if (anim) anim->PlayIdleAnim();
  co_await Wait(0.5);
  if (navAgent) navAgent->SetEnabled(true);
  if (anim) anim->PlayRageAnim();
  co_await Wait(1.5);
  if (navAgent) navAgent->isStopped = false;
  if (GameManager::instance && rb) GameManager::instance->FreezePosition(false, rb);
  ChooseTarget();
}

void AlliesController::ChooseTarget() {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  if (!gm->enemyList.empty()) {
    chosenEnemy = ClaimFirstOrAny(gm->enemyList, &Enemy_Base::canPick, world().random());
    // This flag is what starts the chase in OnFrame.
    canMoveToEngagePoint = true;
    if (anim) anim->PlayWalkAnim();
    return;
  }
  // No enemies are left, so the fight ends here: the body is frozen, the ally cheers, and clearing
  // canMoveToEngagePoint breaks the cycle of chase and attack.
  canRun = false;
  if (rb) gm->FreezePosition(true, rb);
  if (anim) anim->PlayCheerUpAnim();
  if (navAgent) navAgent->isStopped = false;
  canMoveToEngagePoint = false;
}

// Deals damage to chosenEnemy rather than receiving it. The first blow lands without a delay and
// later ones follow every damageRate seconds. The loop condition is tested again after each wait,
// since the enemy may have been destroyed in the meantime.
Routine AlliesController::TakeDamage() {
  if (!healthScript || !healthScript->alive) co_return;
  if (GameManager::instance && rb) GameManager::instance->FreezePosition(true, rb);
  while (chosenEnemy) {
    transform().LookAt(chosenEnemy->transform().position());
    if (GameManager::instance) GameManager::instance->TakeDamage(chosenEnemy.get(), damageAmount);
    // Checked straight after the blow, so a kill leads to the next target without sitting out
    // another wait.
    if (!isAlive || !chosenEnemy || !chosenEnemy->isAlive) break;
    if (navAgent && navAgent->enabled()) navAgent->SetDestination(chosenEnemy->transform().position());
    co_await Wait(damageRate);
  }
  // Undoes the halt from OnFrame and the freeze from the start of this routine, so that the ally
  // can walk to its next target.
  if (navAgent && navAgent->enabled()) navAgent->isStopped = false;
  if (GameManager::instance && rb) GameManager::instance->FreezePosition(false, rb);
  ChooseTarget();
}

void AlliesController::Die() {
  GameManager* gm = GameManager::instance.get();
  if (gm) {
    auto& band = gm->allies;
    for (int i = static_cast<int>(band.size()) - 1; i >= 0; --i) {
      // The work is done only if the ally is still in the band, so a second call finds no entry
      // and just reports the band again.
      if (band[i].get() != this) continue;
      isAlive = false;
      // Detached from the hero, so that the remains stay where the ally fell instead of travelling
      // along.
      transform().SetParent(nullptr, true);
      if (standingPosition) standingPosition->IsFree = true;
      // Leaves the band before ResetFollowQueue is called, so the queue is rebuilt from a list
      // without this ally.
      band.erase(band.begin() + i);
      // Only the mesh is hidden. The object itself has to last a little longer, because the death
      // effect started below still plays on it.
      if (rootMesh) rootMesh->SetActive(false);
      if (playerCanvas) playerCanvas->object().SetActive(false);
      if (navAgent) navAgent->SetEnabled(false);
      if (deathParticle) deathParticle->Play();
      StopRunParticles();
      if (!isInDungeon) gm->ResetFollowQueue();
      object().Add<DestroyAfterTime>().DestroyGameObject(3);
      break;
    }
  }
  PlayScreen::Get().BandChanged();
}

void AlliesController::PlaySwordSFX() {}  // allies have no sword sound

HealthScript* AlliesController::OwnHealth() const { return healthScript.get(); }

void AlliesController::SetHealthbar(float val, Color color) {
  // Either part of the health bar may be absent; the other is still updated.
  if (healthbarSlider) healthbarSlider->SetValue(val);
  if (healthbarColorImg) healthbarColorImg->SetColor(color);
}

}  // namespace rescue
