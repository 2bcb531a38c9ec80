/*
 * Stages one wave: it shows potions in the corridors, wakes the dungeon, frees the prisoners and
 * shakes the camera. OnCreate gathers the parts it needs from other objects, and OnFirstFrame
 * picks the potions. GameManager calls ActiveDungeon as the fight starts and ReleasePrisoners when
 * it ends; the latter starts two routines side by side, one handing prisoners to the band and one
 * playing the celebration. The band itself belongs to GameManager, which is looked up again at
 * each use.
 */
#include "game_flow/WaveController.h"

#include "audio/SFXManager.h"
#include "characters/AlliesController.h"
#include "characters/Enemy_Base.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "game_flow/PlayScreen.h"
#include "level/Corridor.h"
#include "level/Obstacles.h"
#include "platform/animation/Animator.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/widgets/TextLabel.h"
#include "progression/AccessibilitySettings.h"

namespace rescue {

void WaveController::OnCreate() {
  if (thisWaveEngageCamera) {
    noise = Ref<CameraNoise>(thisWaveEngageCamera->object().Get<CameraNoise>());
    // The camera stays still until ShakeCameraCor raises the gain.
    if (noise) noise->amplitudeGain = 0;
  }
  // A gate animator replaces any gateSFX set in the scene; without one the authored value stays.
  if (gateAnim) gateSFX = Ref<SFXManager>(gateAnim->object().GetInChildren<SFXManager>(true));
  if (rewardCanvas) {
    // InstantiateRewardPoint pairs label l with point l, so the canvas's child order decides which
    // point a label belongs to. A child without a TextLabel keeps its place as a null. The labels
    // stay hidden until that layout shows the ones it uses.
    rewardText.clear();
    for (Transform* child : rewardCanvas->transform().children())
      rewardText.push_back(Ref<TextLabel>(child->object().Get<TextLabel>()));
    for (auto& label : rewardText)
      if (label) label->object().SetActive(false);
  }
}

void WaveController::OnFirstFrame() {
  GameManager* gm = GameManager::instance.get();
  int n = gm ? gm->thisLevelPotionCount : 0;
  std::vector<SceneObject*> pool;
  for (auto& corridor : corridors)
    if (corridor)
      for (auto& potion : corridor->potions) pool.push_back(potion.get());
  // The wave shows a third of the level's potion count, rounded down: 10 gives 3, and below 3
  // gives none. It shows fewer if its corridors hold fewer.
  if (n < 3) return;
  for (int i = 0; i < n / 3 && !pool.empty(); ++i) {
    int pick = world().random().Range(0, static_cast<int>(pool.size()));
    if (pool[pick]) pool[pick]->SetActive(true);
    // A drawn entry leaves the pool so it cannot be picked twice. A null entry still uses up its
    // draw.
    pool.erase(pool.begin() + pick);
  }
}

// The manager calls it as each wave starts; a wave has nothing to switch on of its own yet (its
// dungeon wakes with ActiveDungeon), so it is the place a wave-start effect would go.
void WaveController::WaveActivate(bool) {}

// EngageInDungeon calls this last, once the hero and his band are engaged and the guards are in
// the manager's enemyList.
void WaveController::ActiveDungeon() {
  HelpParticle(true);
  for (auto& enemy : thisWaveEnemies)
    if (enemy) enemy->Engage();
}

// Returns before the prisoners are out: they leave one by one in the routine started here.
void WaveController::ReleasePrisoners() {
  GameManager* gm = GameManager::instance.get();
  if (gm && gm->player) gm->player->PlayPeopleCheereUp();
  if (gateAnim) gateAnim->SetTrigger("Open");
  if (gateSFX) gateSFX->SfxPlay(false, -1, false, false);
  HelpParticle(false);
  StartRoutine(ReleaseOnePrisoner());
  StartRoutine(PlayShulululu());
}

void WaveController::HelpParticle(bool active) {
  if (!thisWaveHelpParticle) return;
  if (active) thisWaveHelpParticle->Play();
  else thisWaveHelpParticle->Stop();
}

// Last entry first: a freed prisoner leaves the list when it reaches the hero, so counting down keeps
// the indices of those still waiting valid.
Routine WaveController::ReleaseOnePrisoner() {
  // Three prisoners set off at 0, 0.5 and 1 second, from index 2 down to 0. An index past the end
  // of a shrunken list is skipped without a wait.
  for (int i = static_cast<int>(thisWavePrisoners.size()) - 1; i >= 0; --i) {
    if (i >= static_cast<int>(thisWavePrisoners.size())) continue;  // the list shrank while waiting
    Ref<AlliesController> prisoner = thisWavePrisoners[i];
    GameManager* gm = GameManager::instance.get();
    if (prisoner && gm) {
      // A second entry would make loops over the band treat this ally twice; Rage, for one, would
      // scale its damageRate by 1.44 instead of 1.2.
      bool inBand = false;
      for (auto& ally : gm->allies) inBand = inBand || ally == prisoner;
      if (!inBand) {
        gm->allies.push_back(prisoner);
        PlayScreen::Get().PrisonerJoined();
      }
    }
    // Needs no manager: without one the prisoner is still freed but joins no band.
    if (prisoner) {
      prisoner->isPrisoner = false;
      prisoner->PrisonersWalkToPlayer();
    }
    co_await Wait(0.5);
  }
}

Routine WaveController::PlayShulululu() {
  // The random pick below needs at least one entry to choose from.
  if (Shulululu.empty()) co_return;
  co_await Wait(1.2);
  for (int i = 0; i < 10; ++i) {
    int pick = world().random().Range(0, static_cast<int>(Shulululu.size()));
    if (Shulululu[pick]) Shulululu[pick]->Play();
    if (GameManager* gm = GameManager::instance.get(); gm && gm->player) gm->player->PlayShululuSFX();
    // The upper bound is left out, as the index picks rely on, so the pause is 0 or 1 second and
    // some of the ten rounds may follow each other directly.
    co_await Wait(world().random().Range(0, 2));
  }
}

void WaveController::ShakeCamera(float duration, float magnitude) {
  StartRoutine(ShakeCameraCor(duration, magnitude));
}

Routine WaveController::ShakeCameraCor(float duration, float magnitude) {
  if (!noise) co_return;
  // Read at the start of each shake, so switching the setting on does not cut short one already
  // running.
  if (AccessibilitySettings::Of(world()).reducedMotion()) co_return;  // no shake for a calmer screen
  noise->amplitudeGain = magnitude;
  co_await Wait(duration);
  // The camera may have gone during the wait, so noise is tested again.
  if (noise) noise->amplitudeGain = 0;
}

void WaveController::Describe(Fields<WaveController>& f) {
  f.Field("dungeonEntryPoint", &WaveController::dungeonEntryPoint)
      .Field("dungeonExitPoints", &WaveController::dungeonExitPoints)
      .Field("thisWaveObstacles", &WaveController::thisWaveObstacles)
      .Field("corridors", &WaveController::corridors)
      .Field("thisWaveCamera", &WaveController::thisWaveCamera)
      .Field("thisWaveEngageCamera", &WaveController::thisWaveEngageCamera)
      .Field("noise", &WaveController::noise)
      .Field("thisWaveEnemies", &WaveController::thisWaveEnemies)
      .Field("thisWavePrisoners", &WaveController::thisWavePrisoners)
      .Field("thisWaveHelpParticle", &WaveController::thisWaveHelpParticle)
      .Field("Shulululu", &WaveController::Shulululu)
      .Field("gateAnim", &WaveController::gateAnim)
      .Field("gateSFX", &WaveController::gateSFX)
      .Field("rewardCanvas", &WaveController::rewardCanvas)
      .Field("rewardTextOffset", &WaveController::rewardTextOffset)
      .Field("rewardText", &WaveController::rewardText)
      .Field("rewardPointBegin", &WaveController::rewardPointBegin)
      .Field("rewardPointEnd", &WaveController::rewardPointEnd)
      .Field("rewardPointPrefab", &WaveController::rewardPointPrefab)
      .Field("isFinished", &WaveController::isFinished);
  f.Operation("ActiveDungeon", &WaveController::ActiveDungeon)
      .Operation("ReleasePrisoners", &WaveController::ReleasePrisoners)
      .Operation("ReleaseOnePrisoner", &WaveController::ReleaseOnePrisoner)
      .Operation("PlayShulululu", &WaveController::PlayShulululu);
}

}  // namespace rescue
