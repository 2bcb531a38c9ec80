#include "level/WaveController.h"

#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "level/Corridor.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rescue {

void WaveController::OnCreate() {
  // Engage-camera noise, gate sound and reward labels are taken here once the camera, sound and
  // widget kinds land.
}

void WaveController::OnFirstFrame() {
  GameManager* gm = GameManager::instance.get();
  int n = gm ? gm->thisLevelPotionCount : 0;
  std::vector<SceneObject*> pool;
  for (auto& corridor : corridors)
    if (corridor)
      for (auto& potion : corridor->potions) pool.push_back(potion.get());
  if (n < 3) return;
  for (int i = 0; i < n / 3 && !pool.empty(); ++i) {
    int pick = world().random().Range(0, static_cast<int>(pool.size()));
    if (pool[pick]) pool[pick]->SetActive(true);
    pool.erase(pool.begin() + pick);
  }
}

void WaveController::WaveActivate(bool) {}

void WaveController::ActiveDungeon() {
  HelpParticle(true);
  // Every guard engages (Enemy_Base::Engage) once the enemies land.
}

void WaveController::ReleasePrisoners() {}
void WaveController::HelpParticle(bool) {}

Routine WaveController::ReleaseOnePrisoner() { co_return; }
Routine WaveController::PlayShulululu() { co_return; }

void WaveController::ShakeCamera(float duration, float magnitude) {
  StartRoutine(ShakeCameraCor(duration, magnitude));
}

Routine WaveController::ShakeCameraCor(float, float) { co_return; }

void WaveController::Describe(Fields<WaveController>& f) {
  f.Field("dungeonEntryPoint", &WaveController::dungeonEntryPoint)
      .Field("dungeonExitPoints", &WaveController::dungeonExitPoints)
      .Field("corridors", &WaveController::corridors)
      .Field("rewardCanvas", &WaveController::rewardCanvas)
      .Field("rewardTextOffset", &WaveController::rewardTextOffset)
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
