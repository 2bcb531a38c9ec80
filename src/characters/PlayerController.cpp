#include "characters/PlayerController.h"

#include <cmath>
#include <string>

#include "game_flow/GameManager.h"
#include "level/WaveController.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Quat.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rescue {

void PlayerController::OnCreate() {
  randomPositionForAllies.clear();
  // The slot holder starts at the origin with no parent; the grid is built into it at the first frame.
  followPosParent = Ref<SceneObject>(&world().Create("FollowPositionParent"));
}

void PlayerController::OnFirstFrame() {
  currentAlliesFollowOffsetX = 2.0f;
  enemyLayer = Layers::NameToLayer("Enemy");
  current = vistarigCamera;
  speed = normalSpeed;
  damageTimer = damageRate;
  SetRandomPosition();
}

void PlayerController::OnFrame() {
  if (!isAlive) return;
  if (canRun) Move();
  if (isWaitingForEnd) {
    // Cheer-up animation every frame while waiting for the end page.
  }
  if (playerCanvas && GameManager::instance && GameManager::instance->mainCameraObj) {
    // The canvas turns toward the camera once the widgets kind lands.
  }
}

Vec2 PlayerController::CalcPosition(int index) const {
  int row = index / columns;
  int col = index % columns;
  return Vec2{-(row * spaceBetweenAllies), col * spaceBetweenAllies};
}

void PlayerController::SetRandomPosition() {
  SceneObject& holder = *followPosParent;
  holder.transform().SetParent(nullptr);
  int total = 0;
  if (GameManager* gm = GameManager::instance.get())
    for (auto& wave : gm->waves)
      if (wave) total += static_cast<int>(wave->thisWavePrisoners.size());
  for (int i = 0; i < total; ++i) {
    SceneObject& marker = world().Create("pos " + std::to_string(i), &holder.transform());
    marker.transform().SetLocalRotation(Quat{});
    Vec2 cell = CalcPosition(posNumber);
    ++posNumber;
    Vec3 h = holder.transform().position();
    marker.transform().SetPosition(
        Vec3{cell.x + h.x + alliesFollowOffset.x, h.y, cell.y + h.z + alliesFollowOffset.z});
    auto slot = std::make_unique<RandomPositions>();
    slot->RandomObj = Ref<SceneObject>(&marker);
    slot->IsFree = true;
    randomPositionForAllies.push_back(std::move(slot));
  }
  for (auto& slot : randomPositionForAllies) slot->IsFree = true;
  holder.SetName("FollowPositionParent");
  holder.transform().SetParent(&transform(), true);
  holder.transform().SetLocalPosition(Vec3{0, 0, 0});
  holder.transform().SetLocalRotation(Quat::Euler(0, -90, 0));
}

void PlayerController::GetRandomPositions() {
  // Every band member takes a slot through ChooseRandomPosToFollow once the followers land.
}

void PlayerController::Move() {
  GameManager& gm = *GameManager::instance;
  WaveController& wave = *gm.currentWave;
  const auto& points = wave.dungeonEntryPoint;
  int k = currentWayPointIndex;
  int w = gm.currentWaveIndex;
  int n = static_cast<int>(gm.waves.size());
  if (k <= static_cast<int>(points.size()) - 1) {
    Vec3 target = points[k]->transform().position();
    transform().SetPosition(MoveTowards(transform().position(), target, speed * clock().deltaTime()));
    transform().LookAt(target);
    CheckDistanceToPoint(target);
    return;
  }
  if (w + 1 == n) {
    gm.currentWaveIndex = n;
    gm.CheckLevelEnded();
  } else if (w + 2 != n) {
    gm.DebugLog(object().name(), "Arrived to dungeon Entry point", false);
    // The dungeon fight (GameManager::EngageInDungeon) takes over here once it is built.
  } else if (!gm.isBossplayed) {
    // The boss intro (GameManager::BossIntro) is started here once it is built.
  }
}

void PlayerController::CheckDistanceToPoint(Vec3 pos) {
  Vec3 p = transform().position();
  if (std::fabs(std::fabs(p.x) - std::fabs(pos.x)) < 1 && std::fabs(std::fabs(p.z) - std::fabs(pos.z)) < 1)
    ++currentWayPointIndex;
}

void PlayerController::ChangeSpeed(float currentSpeed, float secondSpeed) {
  if (speed == secondSpeed || !canRun) return;
  speed = Lerp(currentSpeed, secondSpeed, ChangeSpeedLerpTime);
  // The navigation speed of the hero and of every ally follows once navigation agents land.
}

// Interim: the bodies below are completed as the particle, camera and widget kinds land in main.
void PlayerController::PlayRunParticles(bool) {}
void PlayerController::StopRunParticles() {}
void PlayerController::PlayParticle(Ref<ParticleEffect>) {}
void PlayerController::ChangeCamera(Ref<VirtualCamera>) {}
void PlayerController::Die() { isAlive = false; }
void PlayerController::SetHealthbar(float, Color) {}

void PlayerController::Describe(Fields<PlayerController>& f) {
  f.Field("isAlive", &PlayerController::isAlive)
      .Field("alliesFollowOffset", &PlayerController::alliesFollowOffset)
      .Field("rootMesh", &PlayerController::rootMesh)
      .Field("normalSpeed", &PlayerController::normalSpeed)
      .Field("runSpeed", &PlayerController::runSpeed)
      .Field("ChangeSpeedLerpTime", &PlayerController::ChangeSpeedLerpTime)
      .Field("speedFactor", &PlayerController::speedFactor)
      .Field("speed", &PlayerController::speed)
      .Field("canRun", &PlayerController::canRun)
      .Field("currentWayPointIndex", &PlayerController::currentWayPointIndex)
      .Field("canMoveToEngagePoint", &PlayerController::canMoveToEngagePoint)
      .Field("canPickForAttack", &PlayerController::canPickForAttack)
      .Field("canExit", &PlayerController::canExit)
      .Field("randomPositionForAllies", &PlayerController::randomPositionForAllies)
      .Field("damageRate", &PlayerController::damageRate)
      .Field("attackRange", &PlayerController::attackRange)
      .Field("damageAmount", &PlayerController::damageAmount)
      .Field("canAttack", &PlayerController::canAttack)
      .Field("aimHorizontalDamping", &PlayerController::aimHorizontalDamping)
      .Field("aimSoftZoneWidth", &PlayerController::aimSoftZoneWidth)
      .Field("bodyFollowOfset", &PlayerController::bodyFollowOfset)
      .Field("OverlapRadius", &PlayerController::OverlapRadius)
      .Field("SuperPowerDamageAmount", &PlayerController::SuperPowerDamageAmount)
      .Field("emotesData", &PlayerController::emotesData)
      .Field("isLevelEnded", &PlayerController::isLevelEnded)
      .Field("isWaitingForEnd", &PlayerController::isWaitingForEnd)
      .Field("columns", &PlayerController::columns)
      .Field("spaceBetweenAllies", &PlayerController::spaceBetweenAllies)
      .Field("rewPos", &PlayerController::rewPos)
      .Field("rewIndexForPlayer", &PlayerController::rewIndexForPlayer)
      .Field("canDoRewardPoint", &PlayerController::canDoRewardPoint)
      .Field("sunShine", &PlayerController::sunShine)
      .Field("followPosParent", &PlayerController::followPosParent)
      .Field("canChangeCamVariable", &PlayerController::canChangeCamVariable);
  f.Operation("StopRunParticles", &PlayerController::StopRunParticles)
      .Operation("SetRandomPosition", &PlayerController::SetRandomPosition)
      .Operation("GetRandomPositions", &PlayerController::GetRandomPositions)
      .Operation("Die", &PlayerController::Die);
}

}  // namespace rescue
