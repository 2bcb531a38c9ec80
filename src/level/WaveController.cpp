/*
 * Runs one wave's potions, gate, help effect, celebration effects and camera shake. OnCreate finds
 * the noise and the reward labels and puts them in their quiet state, and OnFirstFrame then draws
 * which potions show. After that the wave waits to be called: ActiveDungeon starts the help
 * effect, and ReleasePrisoners opens the gate, stops that effect and starts the routines. Timed
 * work runs in routines, so these calls return without waiting for it.
 */
#include "level/WaveController.h"

#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "level/Corridor.h"
#include "platform/animation/Animator.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/widgets/TextLabel.h"

namespace rescue {

void WaveController::OnCreate() {
  if (thisWaveEngageCamera) {
    // The noise is taken from the engage camera, replacing a value set earlier. A gain of 0 keeps
    // the view still until ShakeCamera is called.
    noise = Ref<CameraNoise>(thisWaveEngageCamera->object().Get<CameraNoise>());
    if (noise) noise->amplitudeGain = 0;
  }
  // The gate's sound player (gateSFX) is taken from the gate here once sound-effect players exist.
  if (rewardCanvas) {
    // The list is rebuilt from the canvas's children in their order. A child without a label
    // leaves an empty entry, so the indexes still match the children.
    rewardText.clear();
    for (Transform* child : rewardCanvas->transform().children())
      rewardText.push_back(Ref<TextLabel>(child->object().Get<TextLabel>()));
    for (auto& label : rewardText)
      if (label) label->object().SetActive(false);
  }
}

// Only switches potions on, so it relies on Corridor::OnCreate having hidden them all beforehand.
void WaveController::OnFirstFrame() {
  GameManager* gm = GameManager::instance.get();
  int n = gm ? gm->thisLevelPotionCount : 0;
  std::vector<SceneObject*> pool;
  for (auto& corridor : corridors)
    if (corridor)
      for (auto& potion : corridor->potions) pool.push_back(potion.get());
  if (n < 3) return;
  // Integer division sets this wave's share: 10 potions in the level give 3 here. A smaller pool
  // ends the loop early.
  for (int i = 0; i < n / 3 && !pool.empty(); ++i) {
    int pick = world().random().Range(0, static_cast<int>(pool.size()));
    if (pool[pick]) pool[pick]->SetActive(true);
    // Taking the pick out of the pool keeps one potion from being drawn twice. An empty entry
    // still uses up its draw.
    pool.erase(pool.begin() + pick);
  }
}

void WaveController::WaveActivate(bool) {}

void WaveController::ActiveDungeon() {
  HelpParticle(true);
  // Every guard engages (Enemy_Base::Engage) once the enemies land.
}

void WaveController::ReleasePrisoners() {
  // The hero's crowd cheer (PlayPeopleCheereUp) sounds here once the sound-effect player exists.
  if (gateAnim) gateAnim->SetTrigger("Open");
  HelpParticle(false);
  StartRoutine(ReleaseOnePrisoner());
  StartRoutine(PlayShulululu());
}

void WaveController::HelpParticle(bool active) {
  if (!thisWaveHelpParticle) return;
  if (active) thisWaveHelpParticle->Play();
  else thisWaveHelpParticle->Stop();
}

Routine WaveController::ReleaseOnePrisoner() { co_return; }

Routine WaveController::PlayShulululu() {
  // Leaving here keeps the draw below from asking for an index into an empty list.
  if (Shulululu.empty()) co_return;
  co_await Wait(1.2);
  // Ten turns, each with a fresh draw, so the same effect may play twice running. The pause is a
  // whole number drawn with 2 excluded, so it is 0 or 1 second.
  for (int i = 0; i < 10; ++i) {
    int pick = world().random().Range(0, static_cast<int>(Shulululu.size()));
    if (Shulululu[pick]) Shulululu[pick]->Play();
    // The hero's celebration sound (PlayShululuSFX) plays here once the sound-effect player exists.
    co_await Wait(world().random().Range(0, 2));
  }
}

void WaveController::ShakeCamera(float duration, float magnitude) {
  StartRoutine(ShakeCameraCor(duration, magnitude));
}

Routine WaveController::ShakeCameraCor(float duration, float magnitude) {
  if (!noise) co_return;
  // The magnitude becomes the gain as it is and holds without fading until the wait ends.
  noise->amplitudeGain = magnitude;
  co_await Wait(duration);
  // Tested again because the camera's noise may have gone during the wait.
  if (noise) noise->amplitudeGain = 0;
}

void WaveController::Describe(Fields<WaveController>& f) {
  f.Field("dungeonEntryPoint", &WaveController::dungeonEntryPoint)
      .Field("dungeonExitPoints", &WaveController::dungeonExitPoints)
      .Field("corridors", &WaveController::corridors)
      .Field("thisWaveCamera", &WaveController::thisWaveCamera)
      .Field("thisWaveEngageCamera", &WaveController::thisWaveEngageCamera)
      .Field("noise", &WaveController::noise)
      .Field("thisWaveHelpParticle", &WaveController::thisWaveHelpParticle)
      .Field("Shulululu", &WaveController::Shulululu)
      .Field("gateAnim", &WaveController::gateAnim)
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
