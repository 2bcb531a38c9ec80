/*
 * Drives the hero from frame to frame through flags such as canRun, canExit, canMoveToEngagePoint
 * and canAttack, which decide whether he walks, leaves a dungeon, closes in or strikes. Walking
 * follows the current wave's entry points and, past the last one, hands control to the game
 * manager for a fight, the boss intro or the level's end. OnCreate gathers the components and
 * creates the slot holder; OnFirstFrame then fills it with one follower slot for each prisoner in
 * the level's waves. Small helpers for dust, sounds, camera priority, health bar and death
 * complete it, and Describe publishes the fields and operations by name.
 */
#include "characters/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/SFXManager.h"
#include "characters/AlliesController.h"
#include "characters/CharacterAnimation.h"
#include "characters/Enemy_Base.h"
#include "characters/HealthScript.h"
#include "game_flow/GameManager.h"
#include "game_flow/WaveController.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Quat.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/navigation/NavAgent.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/TextLabel.h"

namespace rescue {

// Gathers what the later steps rely on. Components missing from the object leave null references,
// which is why the methods below test them before use. The slot holder is the exception: it is
// created here without condition, and SetRandomPosition dereferences it without a test, so this
// must run before the first frame.
void PlayerController::OnCreate() {
  rb = Ref<RigidBody>(object().Get<RigidBody>());
  navAgent = Ref<NavAgent>(object().Get<NavAgent>());
  anim = Ref<CharacterAnimation>(object().Get<CharacterAnimation>());
  healthScript = Ref<HealthScript>(object().Get<HealthScript>());
  // Slots are built at run time by SetRandomPosition, so entries already in this described field
  // are dropped and cannot mix with the new ones.
  randomPositionForAllies.clear();
  if (vistarigCamera) {
    SceneObject& cam = vistarigCamera->object();
    noise = Ref<CameraNoise>(cam.Get<CameraNoise>());
    aim = Ref<AimComposer>(cam.Get<AimComposer>());
    body = Ref<FollowTransposer>(cam.Get<FollowTransposer>());
    // The camera's starting damping, soft zone and follow offset are copied out here, before play
    // changes them; without the components the fields keep the values they had.
    if (aim) {
      aimHorizontalDamping = aim->horizontalDamping;
      aimSoftZoneWidth = aim->softZoneWidth;
    }
    if (body) bodyFollowOfset = body->followOffset;
  }
  // Starts the camera without shake.
  if (noise) noise->amplitudeGain = 0;
  if (emoteImg) emoteText = Ref<TextLabel>(emoteImg->object().GetInChildren<TextLabel>(true));
  // The slot holder starts at the origin with no parent; the grid is built into it at the first frame.
  followPosParent = Ref<SceneObject>(&world().Create("FollowPositionParent"));
}

// Sets the starting state that needs other objects to exist: the slot grid counts prisoners
// through the game manager and its waves, so it is built here and not in OnCreate.
void PlayerController::OnFirstFrame() {
  currentAlliesFollowOffsetX = 2.0f;
  enemyLayer = Layers::NameToLayer("Enemy");
  // ChangeCamera lowers the priority of whatever is recorded here, so the starting camera has to
  // be known before the first switch.
  current = vistarigCamera;
  speed = normalSpeed;
  damageTimer = damageRate;
  // Move sets the position directly, so gravity must not pull the body down between steps.
  if (rb) rb->useGravity = false;
  if (emoteImg) emoteImg->object().SetActive(false);
  SetRandomPosition();
  if (sunShine) sunShine->SetActive(false);
}

// The order matters: movement comes first, so the strike and the turning of the canvas work with
// this frame's position. The flags are tested one by one and not as exclusive states, so a step
// may switch on a flag that a later test picks up in the same frame. Once he is dead nothing here
// runs, the canvas included.
void PlayerController::OnFrame() {
  if (!isAlive) return;
  if (canRun) Move();
  if (canExit) ExitDungeon();
  if (canMoveToEngagePoint) {
    // Written on every frame of the approach, so a speed left over from ChangeSpeed does not carry
    // into the fight.
    speed = normalSpeed;
    CloseInOnTarget();
  }
  // In the frame the walk ends the level, so the walk's end branch is not taken again.
  GameManager* gm = GameManager::instance.get();
  if (gm && gm->isLevelEnded) CheckRewards();
  if (isWaitingForEnd && anim) anim->PlayCheerUpAnim();
  if (chosenEnemy && canAttack) AttackStep();
  if (playerCanvas && gm && gm->mainCameraObj)
    playerCanvas->transform().LookAt(gm->mainCameraObj->transform().position());
}

// Turns a running slot number into a grid cell, filling a row before starting the next. With 3
// columns and a spacing of 2, index 4 is row 1, column 1 and gives (-2, 2); index 5 gives (-2, 4).
// The second component is used as z by SetRandomPosition.
Vec2 PlayerController::CalcPosition(int index) const {
  int cols = std::max(columns, 1);  // a grid needs a column; SetRandomPosition reports a bad value
  int row = index / cols;
  int col = index % cols;
  return Vec2{-(row * spaceBetweenAllies), col * spaceBetweenAllies};
}

// Builds the follower grid. The markers are placed in world space around the detached holder, and
// only then is the holder attached to the hero, so that moving and turning it carries the whole
// grid along. Slots are sized for the prisoners of all waves together: waves of 2, 3 and 4 give 9
// slots. Null waves are skipped, and with no game manager the grid stays empty.
void PlayerController::SetRandomPosition() {
  SceneObject& holder = *followPosParent;
  if (columns < 1)
    Log::Error(object().name() + ": the follower grid needs at least 1 column (columns is " +
               std::to_string(columns) + "); building it in one column");
  holder.transform().SetParent(nullptr);
  int total = 0;
  if (GameManager* gm = GameManager::instance.get())
    for (auto& wave : gm->waves)
      if (wave) total += static_cast<int>(wave->thisWavePrisoners.size());
  for (int i = 0; i < total; ++i) {
    SceneObject& marker = world().Create("pos " + std::to_string(i), &holder.transform());
    marker.transform().SetLocalRotation(Quat{});
    // The cell comes from posNumber and not from i. The counter is never reset here, so a second
    // call appends slots after the existing ones and does not stack them on the same cells.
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
  // Also frees slots left from an earlier call, so after this no follower holds a place.
  for (auto& slot : randomPositionForAllies) slot->IsFree = true;
  holder.SetName("FollowPositionParent");
  holder.transform().SetParent(&transform(), true);
  // Attaching keeps the world placement, so the holder is then moved onto the hero explicitly. The
  // quarter turn swaps the grid's axes: rows, laid out along x, now run along the hero's z axis,
  // and columns run across him.
  holder.transform().SetLocalPosition(Vec3{0, 0, 0});
  holder.transform().SetLocalRotation(Quat::Euler(0, -90, 0));
}

// Each ally picks its own slot and nothing is assigned here, so the grid must be built before this
// is called.
void PlayerController::GetRandomPositions() {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  for (auto& ally : gm->allies)
    if (ally) ally->ChooseRandomPosToFollow();
}

// One step of the walk. While waypoints remain he moves straight at the current one by speed times
// frame time, for example 0.08 m at 4 m/s over 0.02 s, and MoveTowards keeps him from
// overshooting. After the last waypoint the wave's place in the list decides what happens.
void PlayerController::Move() {
  GameManager* manager = GameManager::instance.get();
  if (!manager || !manager->currentWave) return;  // no wave started: nothing to walk
  GameManager& gm = *manager;
  if (navAgent) navAgent->stoppingDistance = 0;
  WaveController& wave = *gm.currentWave;
  const auto& points = wave.dungeonEntryPoint;
  int k = currentWayPointIndex;
  int w = gm.currentWaveIndex;
  int n = static_cast<int>(gm.waves.size());
  // The size is cast before the subtraction, so an empty list gives -1 and the walk counts as
  // finished; the unsigned size would wrap to a huge number.
  if (k <= static_cast<int>(points.size()) - 1) {
    Vec3 target = points[k]->transform().position();
    transform().SetPosition(MoveTowards(transform().position(), target, speed * clock().deltaTime()));
    transform().LookAt(target);
    // May advance the waypoint index, which takes effect on the next frame; the arrival branches
    // below therefore run one frame after the last waypoint is reached.
    CheckDistanceToPoint(target);
    return;
  }
  // With 5 waves, index 4 ends the level, index 3 plays the boss intro and indices 0 to 2 go
  // straight into the dungeon. With a single wave the first test wins, so there is no boss intro.
  if (w + 1 == n) {
    gm.currentWaveIndex = n;
    gm.CheckLevelEnded();
  } else if (w + 2 != n) {
    gm.DebugLog(object().name(), "Arrived to dungeon Entry point", false);
    gm.EngageInDungeon();
  } else if (!gm.isBossplayed) {
    // The intro's end engages the dungeon; until then he stands here.
    gm.StartRoutine(gm.BossIntro());
  }
}

void PlayerController::CheckDistanceToPoint(Vec3 pos) {
  Vec3 p = transform().position();
  if (std::fabs(std::fabs(p.x) - std::fabs(pos.x)) < 1 && std::fabs(std::fabs(p.z) - std::fabs(pos.z)) < 1)
    ++currentWayPointIndex;
}

// Moves the speed part of the way to the target and gives the same value to the hero's agent and
// the allies' agents, so the band keeps pace. With ChangeSpeedLerpTime at 0.5, a change from 4 to
// 8 sets 6, and a further call starting from 6 sets 7; at 1 the target is reached in one call.
// Nothing changes while canRun is off.
void PlayerController::ChangeSpeed(float currentSpeed, float secondSpeed) {
  if (speed == secondSpeed || !canRun) return;
  speed = Lerp(currentSpeed, secondSpeed, ChangeSpeedLerpTime);
  if (navAgent) navAgent->speed = speed;
  if (GameManager* gm = GameManager::instance.get())
    for (auto& ally : gm->allies)
      if (ally && ally->navAgent) ally->navAgent->speed = speed;
}

// Walking and running dust exclude each other: one starts as the other stops, and either may be
// unset.
void PlayerController::PlayRunParticles(bool isRunning) {
  ParticleEffect* on = isRunning ? runParticle.get() : walkParticle.get();
  ParticleEffect* off = isRunning ? walkParticle.get() : runParticle.get();
  if (on) on->Play();
  if (off) off->Stop();
}

// The dust objects stay hidden for the rest of the level: nothing shows them again.
void PlayerController::StopRunParticles() {
  if (runParticle) runParticle->object().SetActive(false);
  if (walkParticle) walkParticle->object().SetActive(false);
  if (runParticle) runParticle->Stop();
  if (walkParticle) walkParticle->Stop();
}

void PlayerController::PlayParticle(Ref<ParticleEffect> particleName) {
  if (particleName) particleName->Play();
}

void PlayerController::PlaySwordSFX() {
  if (SwordSFX) SwordSFX->PlayPlayerSFX();
}
void PlayerController::PlayShululuSFX() {
  if (ShululuSFX) ShululuSFX->PlayPlayerSFX();
}
void PlayerController::PlaySuperPowerFirstPart() {
  if (superPowerFirstPart) superPowerFirstPart->PlayPlayerSFX();
}
void PlayerController::PlaySuperPowerSecondPart() {
  if (superPowerSecondPart) superPowerSecondPart->PlayPlayerSFX();
}
void PlayerController::PlayPeopleCheereUp() {
  if (PeopleCheereUp) PeopleCheereUp->PlayPlayerSFX();
}

// Switches by priority, lowering the old camera to 0 and raising the new one to 10. A null or
// already active camera is ignored, so current keeps naming the last camera raised here.
void PlayerController::ChangeCamera(Ref<VirtualCamera> active) {
  if (!active || active == current) return;
  if (current) current->SetPriority(0);
  active->SetPriority(10);
  current = active;
}

// Reached from HealthScript when health runs out, and also callable by name as an operation. That
// is why isAlive is cleared here too: OnFrame tests it, and a direct call would otherwise leave
// him walking.
void PlayerController::Die() {
  if (rootMesh) rootMesh->SetActive(false);
  if (playerCanvas) playerCanvas->object().SetActive(false);
  if (navAgent) navAgent->SetEnabled(false);
  isAlive = false;
  if (deathParticle) deathParticle->Play();
  if (Death) Death->SfxPlay(true, -1, false, false);
  // OnFrame no longer runs its steps for a dead hero, so the dust has to be stopped here.
  StopRunParticles();
  if (GameManager* gm = GameManager::instance.get()) gm->StartEndLevelCor(1.5f, true);
}

HealthScript* PlayerController::OwnHealth() const { return healthScript.get(); }

// Touches only the bar widgets and none of the references OnCreate looks up, so HealthScript can
// send its first update whichever of the two components is created first.
void PlayerController::SetHealthbar(float val, Color color) {
  if (healthbarSlider) healthbarSlider->SetValue(val);
  if (healthbarColorImg) healthbarColorImg->SetColor(color);
}

// Publishes members under fixed names, private ones included, since this is a member function.
// Renaming a C++ member is harmless as long as its string stays the same; changing a string breaks
// whatever refers to that name.
void PlayerController::Describe(Fields<PlayerController>& f) {
  f.Field("isAlive", &PlayerController::isAlive)
      .Field("alliesFollowOffset", &PlayerController::alliesFollowOffset)
      .Field("currentAlliesFollowOffsetX", &PlayerController::currentAlliesFollowOffsetX)
      .Field("walkParticle", &PlayerController::walkParticle)
      .Field("runParticle", &PlayerController::runParticle)
      .Field("deathParticle", &PlayerController::deathParticle)
      .Field("chargeParticle", &PlayerController::chargeParticle)
      .Field("AttackParticle", &PlayerController::AttackParticle)
      .Field("superPowerParticle", &PlayerController::superPowerParticle)
      .Field("rootMesh", &PlayerController::rootMesh)
      .Field("normalSpeed", &PlayerController::normalSpeed)
      .Field("runSpeed", &PlayerController::runSpeed)
      .Field("ChangeSpeedLerpTime", &PlayerController::ChangeSpeedLerpTime)
      .Field("speedFactor", &PlayerController::speedFactor)
      .Field("speed", &PlayerController::speed)
      .Field("canRun", &PlayerController::canRun)
      .Field("rb", &PlayerController::rb)
      .Field("navAgent", &PlayerController::navAgent)
      .Field("currentWayPointIndex", &PlayerController::currentWayPointIndex)
      .Field("anim", &PlayerController::anim)
      .Field("healthScript", &PlayerController::healthScript)
      .Field("chosenEnemy", &PlayerController::chosenEnemy)
      .Field("canMoveToEngagePoint", &PlayerController::canMoveToEngagePoint)
      .Field("canPickForAttack", &PlayerController::canPickForAttack)
      .Field("canExit", &PlayerController::canExit)
      .Field("randomPositionForAllies", &PlayerController::randomPositionForAllies)
      .Field("damageRate", &PlayerController::damageRate)
      .Field("damageTimer", &PlayerController::damageTimer)
      .Field("attackRange", &PlayerController::attackRange)
      .Field("damageAmount", &PlayerController::damageAmount)
      .Field("canAttack", &PlayerController::canAttack)
      .Field("SwordSFX", &PlayerController::SwordSFX)
      .Field("chargeSfx", &PlayerController::chargeSfx)
      .Field("ShululuSFX", &PlayerController::ShululuSFX)
      .Field("Death", &PlayerController::Death)
      .Field("superPowerFirstPart", &PlayerController::superPowerFirstPart)
      .Field("superPowerSecondPart", &PlayerController::superPowerSecondPart)
      .Field("PeopleCheereUp", &PlayerController::PeopleCheereUp)
      .Field("vistarigCamera", &PlayerController::vistarigCamera)
      .Field("noise", &PlayerController::noise)
      .Field("aim", &PlayerController::aim)
      .Field("body", &PlayerController::body)
      .Field("aimHorizontalDamping", &PlayerController::aimHorizontalDamping)
      .Field("aimSoftZoneWidth", &PlayerController::aimSoftZoneWidth)
      .Field("bodyFollowOfset", &PlayerController::bodyFollowOfset)
      .Field("current", &PlayerController::current)
      .Field("canChangeZoom", &PlayerController::canChangeZoom)
      .Field("OverlapRadius", &PlayerController::OverlapRadius)
      .Field("SuperPowerDamageAmount", &PlayerController::SuperPowerDamageAmount)
      .Field("enemyLayer", &PlayerController::enemyLayer)
      .Field("playerCanvas", &PlayerController::playerCanvas)
      .Field("healthbarSlider", &PlayerController::healthbarSlider)
      .Field("healthbarColorImg", &PlayerController::healthbarColorImg)
      .Field("emoteImg", &PlayerController::emoteImg)
      .Field("emoteText", &PlayerController::emoteText)
      .Field("emotesData", &PlayerController::emotesData)
      .Field("isLevelEnded", &PlayerController::isLevelEnded)
      .Field("isWaitingForEnd", &PlayerController::isWaitingForEnd)
      .Field("chosenAllyForReward", &PlayerController::chosenAllyForReward)
      .Field("columns", &PlayerController::columns)
      .Field("spaceBetweenAllies", &PlayerController::spaceBetweenAllies)
      .Field("rewPos", &PlayerController::rewPos)
      .Field("rewIndexForPlayer", &PlayerController::rewIndexForPlayer)
      .Field("canGoToRewardPoint", &PlayerController::canGoToRewardPoint)
      .Field("canDoRewardPoint", &PlayerController::canDoRewardPoint)
      .Field("sunShine", &PlayerController::sunShine)
      .Field("posNumber", &PlayerController::posNumber)
      .Field("followPosParent", &PlayerController::followPosParent)
      .Field("canChangeCamVariable", &PlayerController::canChangeCamVariable)
      .Field("velocity", &PlayerController::velocity);
  // Only methods without parameters are listed; ChangeSpeed, ChangeCamera and others that need
  // arguments are reached from code alone.
  f.Operation("StopRunParticles", &PlayerController::StopRunParticles)
      .Operation("Engage", &PlayerController::Engage)
      .Operation("GoToEngagePoint", &PlayerController::GoToEngagePoint)
      .Operation("ChooseTarget", &PlayerController::ChooseTarget)
      .Operation("TakeDamage", &PlayerController::TakeDamage)
      .Operation("ExitDungeon", &PlayerController::ExitDungeon)
      .Operation("ExecuteSuperPower", &PlayerController::ExecuteSuperPower)
      .Operation("SuperPowerCoru", &PlayerController::SuperPowerCoru)
      .Operation("SetRandomPosition", &PlayerController::SetRandomPosition)
      .Operation("GetRandomPositions", &PlayerController::GetRandomPositions)
      .Operation("Die", &PlayerController::Die)
      .Operation("PlaySwordSFX", &PlayerController::PlaySwordSFX)
      .Operation("PlayShululuSFX", &PlayerController::PlayShululuSFX)
      .Operation("PlaySuperPowerFirstPart", &PlayerController::PlaySuperPowerFirstPart)
      .Operation("PlaySuperPowerSecondPart", &PlayerController::PlaySuperPowerSecondPart)
      .Operation("PlayPeopleCheereUp", &PlayerController::PlayPeopleCheereUp)
      .Operation("ShakeCamera", &PlayerController::ShakeCamera)
      .Operation("CheckRewards", &PlayerController::CheckRewards)
      .Operation("PlayerInRewardPoint", &PlayerController::PlayerInRewardPoint)
      .Operation("CheckDistanceToRewardPoint", &PlayerController::CheckDistanceToRewardPoint)
      .Operation("GoToRewardPoint", &PlayerController::GoToRewardPoint);
}

}  // namespace rescue
