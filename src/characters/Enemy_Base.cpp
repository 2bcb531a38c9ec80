#include "characters/Enemy_Base.h"

#include "audio/SFXManager.h"
#include "characters/AlliesController.h"
#include "characters/CharacterAnimation.h"
#include "characters/GroundRange.h"
#include "characters/HealthScript.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "platform/navigation/NavAgent.h"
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
  co_await Wait(1.0);
  ChooseTarget();
}

void Enemy_Base::ChooseTarget() {
  if (rb) rb->constraints = RigidBodyConstraints::None;
  if (!player || !player->isAlive) return;
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  auto& band = gm->allies;
  if (band.empty()) {
    chosenEnemy = &player->object();
  } else {
    AlliesController* pick = nullptr;
    for (auto& a : band) {
      if (a && a->canPickForAttack) {
        a->canPickForAttack = false;
        pick = a.get();
        break;
      }
    }
    if (!pick) pick = band[world().random().Range(0, static_cast<int>(band.size()))].get();
    chosenEnemy = pick ? &pick->object() : nullptr;
  }
  if (animator) animator->PlayRunAnim();
  canMoveToEngagePoint = true;
}

void Enemy_Base::OnFrame() {
  if (!isAlive) return;
  if (canMoveToEngagePoint) {
    if (!chosenEnemy) {
      ChooseTarget();
    } else {
      const Vec3 target = chosenEnemy->transform().position();
      if (navAgent) {
        navAgent->SetDestination(target);
        navAgent->stoppingDistance = offsetToAttack;
      }
      if (WithinOnGround(transform().position(), target, offsetToAttack)) {
        canMoveToEngagePoint = false;
        canAttack = true;
      }
    }
  }
  if (canAttack) {
    StartRoutine(TakeDamage());
    canAttack = false;
  }
  if (playerCanvas && GameManager::instance && GameManager::instance->mainCameraObj)
    playerCanvas->transform().LookAt(GameManager::instance->mainCameraObj->transform().position());
}

Routine Enemy_Base::TakeDamage() { co_await NextFrame(); }

void Enemy_Base::Die() {}

void Enemy_Base::SetHealthbar(float val, Color color) {
  if (healthbarSlider) healthbarSlider->SetValue(val);
  if (healthbarColorImg) healthbarColorImg->SetColor(color);
}

void Enemy_Base::PlaySwordSFX() {
  if (swordSfx) swordSfx->PlayPlayerSFX();
}

}  // namespace rescue
