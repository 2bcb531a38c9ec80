/*
 * Takes a trap from first contact to its effects. OnTriggerContact chooses who is hit, reports it
 * to GameManager and calls Spring, which activates the trap and then, if the hero is near, shakes
 * his view and plays the sound. The canDamage flag guards that path: a hit clears it and no method
 * here sets it again. Becoming visible or invisible switches the component on or off without
 * touching the flag.
 */
#include "level/Obstacles.h"

#include <cmath>

#include "audio/SFXManager.h"
#include "characters/AlliesController.h"
#include "characters/PlayerController.h"
#include "characters/Tags.h"
#include "game_flow/GameManager.h"
#include "game_flow/PlayScreen.h"
#include "platform/animation/Animator.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/physics/Collider.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rescue {

void Obstacles::OnCreate() {
  animation = Ref<LegacyAnimation>(object().Get<LegacyAnimation>());
  MeshRenderer* own = object().Get<MeshRenderer>();
  // The object's own renderer wins; the children are searched only when it has none.
  trapRenderer = Ref<MeshRenderer>(own ? own : object().GetInChildren<MeshRenderer>());
  sfx = Ref<SFXManager>(object().Get<SFXManager>());
}

void Obstacles::OnVisible() { SetEnabled(true); }
void Obstacles::OnInvisible() { SetEnabled(false); }

void Obstacles::OnTriggerContact(Collider& other) {
  if (!canDamage) return;
  GameManager* gm = GameManager::instance.get();
  SceneObject& who = other.object();

  if (who.tag() == Tags::PLAYER_TAG) {
    // Without a GameManager nobody can be hurt, so the trap returns still armed.
    if (!gm) return;
    if (!gm->allies.empty()) {
      // The draw's upper end is exclusive and one short: the last member is spared while the band
      // has two or more.
      const int index = world().random().Range(0, static_cast<int>(gm->allies.size()) - 1);
      gm->OnCollisionWithObstacles(gm->allies[index]);
    } else if (PlayerController* hero = who.Get<PlayerController>()) {
      gm->OnCollisionWithObstacles(Ref<PlayerController>(hero));
    }
    canDamage = false;
    Spring();
  } else if (who.tag() == Tags::ALLIES_TAG) {
    AlliesController* ally = who.Get<AlliesController>();
    if (!gm || !ally) return;
    // Cleared before the calls below, so a further contact raised while they run is turned away at
    // the top.
    canDamage = false;
    gm->OnCollisionWithObstacles(Ref<AlliesController>(ally));
    ally->LeaveBandOnTrap();
    PlayScreen::Get().BandChanged();  // the band counter drops
    Spring();
  }
}

void Obstacles::Spring() {
  Activate(true);
  ShakeOnTraps();
}

bool Obstacles::HeroIsNear() const {
  GameManager* gm = GameManager::instance.get();
  if (!gm || !gm->player) return false;
  // Only the distance along x counts, not height or sideways offset. A trap at 100 is near a hero
  // at 71, but not one at 70, since exactly 30 is outside.
  return std::fabs(transform().position().x - gm->player->transform().position().x) < kNearDistance;
}

void Obstacles::ShakeOnTraps() {
  if (!HeroIsNear()) return;
  PlayerController& hero = *GameManager::instance->player;
  // Started on the hero, so the shake runs as his routine and not as the trap's. HeroIsNear has
  // already proved that both GameManager and player exist.
  hero.StartRoutine(hero.ShakeOnTrapsCor(kShakeDuration, kShakeMagnitude));
  PlayObstacleSound();
}

void Obstacles::PlayObstacleSound() {
  // Nearness is tested again because this is also an operation that can be called without
  // ShakeOnTraps.
  if (!HeroIsNear() || !sfx) return;
  sfx->PlaySoundEffect(0, false, false);
}

void Obstacles::Activate(bool active) {
  // Activation comes first, so that effects sitting on this object start on an active one. With
  // false the object is just hidden.
  object().SetActive(active);
  if (!active) return;
  if (animator) animator->SetTrigger("Active");
  for (auto& p : particles)
    if (p) p->Play();
  if (animation) animation->Play();
}

void Obstacles::Describe(Fields<Obstacles>& f) {
  f.Field("animator", &Obstacles::animator)
      .Field("animation", &Obstacles::animation)
      .Field("particles", &Obstacles::particles)
      .Field("trapRenderer", &Obstacles::trapRenderer)
      .Field("sfx", &Obstacles::sfx)
      .Field("canDamage", &Obstacles::canDamage)
      .Field("trapIsVisible", &Obstacles::trapIsVisible)
      .Operation("ShakeOnTraps", &Obstacles::ShakeOnTraps)
      .Operation("PlayObstacleSound", &Obstacles::PlayObstacleSound)
      .Operation("Activate", static_cast<void (Obstacles::*)()>(&Obstacles::Activate));
}

}  // namespace rescue
