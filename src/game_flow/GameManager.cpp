/*
 * Carries a level from its first wave to the end page and holds the state that the hero, allies
 * and enemies share. StartLevel starts the wave at currentWaveIndex and arms canEnd. After each
 * dungeon the hero raises the index and calls CheckLevelEnded, which starts the next wave or, past
 * the last one, raises isLevelEnded for the reward run. His arrival on the track calls
 * StartEndLevelCor, whose routine opens the end page.
 */
#include "game_flow/GameManager.h"

#include <string>

#include "characters/AlliesController.h"
#include "characters/CharacterAnimation.h"
#include "characters/Enemy_Base.h"
#include "characters/PlayerController.h"
#include "game_flow/PlayScreen.h"
#include "game_flow/WaveController.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/RigidBody.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/widgets/Slider.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "progression/SaveOrLoadManager.h"
#include "tutorials/FirstSceneTutorial.h"

namespace rescue {

// A Ref reads empty once its object is gone, so users test it before use and a later manager can
// take the post.
Ref<GameManager> GameManager::instance;

void GameManager::OnCreate() {
  if (auto* save = SaveOrLoadManager::instance.get()) {
    if (save->PlayerLevel() < 0) save->SetPlayerLevel(0);
    // With level2Xp at its default of 15, a saved 12 goes back to 0 while 15 or more is kept.
    if (save->CurrentLevelXP() < level2Xp) save->SetCurrentLevelXP(0);
  } else {
    Log::Error("GameManager: no save store in the scene; the saved level and experience mark stay unchecked");
  }
  // The first live manager keeps the post; a second one in the same scene is left alone.
  if (!instance) instance = Ref<GameManager>(this);
}

void GameManager::OnFirstFrame() {
  // The hero stands still until StartWave lets him run.
  if (player) player->canRun = false;
  // A camera set in the scene wins; the tag search is only the fallback.
  if (!mainCameraObj)
    if (SceneObject* cam = world().FindWithTag("MainCamera")) mainCameraObj = Ref<SceneObject>(cam);
  // The reward track hangs on the last wave and is built only if that wave has both of its ends.
  if (!waves.empty() && waves.back()) {
    WaveController& last = *waves.back();
    if (last.rewardPointBegin && last.rewardPointEnd) InstantiateRewardPoint();
  }
}

void GameManager::OnFrame() {
  TapBoost::CountDown(attackSpeedBoostTimer, clock().deltaTime());
  // The key releases the blast whatever the gauge holds, but a fallen hero has none to release.
  if (world().input().KeyDown(Key::Space) && player && player->isAlive) {
    // A lesson that asks for the blast ends with it, as it does for the button.
    if (FirstSceneTutorial* tutorial = FirstSceneTutorial::instance.get(); tutorial && tutorial->tutIsPlaying)
      tutorial->StopTutorial();
    // SuperPowerCoru empties the gauge itself, so nothing is spent here.
    player->StartRoutine(player->SuperPowerCoru());
  }
}

void GameManager::StartLevel() {
  thisLevelPotionAchivedCount = 0;
  StartWave();
  // Permits a single level end: CheckLevelEnded uses the flag up.
  canEnd = true;
}

void GameManager::StartWave() {
  // Hidden during the walk; the hero shows it again when he comes within reach of a guard.
  PlayScreen::Get().ShowSuperPowerArea(false);
  // A level without its waves or its hero is a broken scene: say so instead of crashing.
  if (currentWaveIndex < 0 || currentWaveIndex >= static_cast<int>(waves.size()) || !waves[currentWaveIndex]) {
    Log::Error("GameManager: no wave " + std::to_string(currentWaveIndex) + " to start (the level has " +
               std::to_string(waves.size()) + ")");
    return;
  }
  // Tested before WaveActivate, so a wave is not switched on without a hero to walk it.
  if (!player) {
    Log::Error("GameManager: no hero (player) to start the wave with");
    return;
  }
  currentWave = waves[currentWaveIndex];
  currentWave->WaveActivate(true);
  PlayerController& hero = *player;
  if (hero.healthbarSlider) hero.healthbarSlider->object().SetActive(false);
  hero.canRun = true;
  FreezePositionZ(hero.rb, true);
  // His own walk places him; nothing left standing on the road (a knocked-out ally) may hold him.
  if (hero.rb) hero.rb->isKinematic = true;
  // In corridors the hero's own walk moves him, not his agent.
  if (hero.navAgent) hero.navAgent->SetEnabled(false);
  hero.PlayRunParticles(false);
  hero.ChangeSpeed(hero.runSpeed, hero.normalSpeed);
  if (hero.anim) hero.anim->PlayWalkAnim();
}

// The caller raises currentWaveIndex first. With 3 waves, index 2 starts the last wave and index 3
// goes on to end the level.
void GameManager::CheckLevelEnded() {
  if (currentWaveIndex < static_cast<int>(waves.size())) {
    StartWave();
    return;
  }
  if (!canEnd) return;
  isLevelEnded = true;
  // currentWave still names the last wave here, because only StartWave changes it in this path, so
  // its camera serves the reward run.
  Ref<VirtualCamera> camera = currentWave ? currentWave->thisWaveCamera : Ref<VirtualCamera>();
  if (camera && player) camera->follow = Ref<SceneObject>(&player->object());
  if (player) player->ChangeCamera(camera);
  canEnd = false;
}

void GameManager::StartEndLevelCor(float delay, bool loose) { StartRoutine(EndLevelCor(delay, loose)); }

// The waits add up: a delay of 1 opens the page about 2 seconds after the start. The hero is
// tested again after each wait, since he may be gone by then.
Routine GameManager::EndLevelCor(float delay, bool loose) {
  co_await Wait(1);
  if (player && player->anim) player->anim->PlayCheerUpAnim();
  if (!loose && player) player->ChangeCamera(rewardPointCamera);
  co_await Wait(delay);
  if (player) {
    player->isWaitingForEnd = false;
    player->canDoRewardPoint = true;
    // Zero marks the point as unchosen, so PlayerInRewardPoint looks it up afresh.
    player->rewPos = Vec3{0, 0, 0};
  }
  PlayScreen::Get().OpenEndPage(loose);
}

void GameManager::DebugLog(std::string_view header, std::string_view details, bool isError) {
  // With debugger off, errors passed here are dropped as well as plain messages.
  if (!debugger) return;
  if (isError) Log::Error(std::string(header) + "<color=red> ==> </color>" + std::string(details));
  else Log::Debug(std::string(header) + "<color=green> ==> </color>" + std::string(details));
}

void GameManager::FreezePosition(bool active, Ref<RigidBody> rb) {
  if (!rb) return;
  // The whole constraint value is replaced, not added to, so this call also ends a lane lock set
  // by FreezePositionZ; the last call wins.
  rb->constraints = active ? RigidBodyConstraints::FullLock : RigidBodyConstraints::RotationLock;
}

void GameManager::FreezePositionZ(Ref<RigidBody> rb, bool freezeZ) {
  if (!rb) return;
  rb->constraints = freezeZ ? RigidBodyConstraints::LaneLock : RigidBodyConstraints::RotationLock;
}

void GameManager::Describe(Fields<GameManager>& f) {
  // These strings are the names by which fields are reached from outside, so they must keep their
  // spelling even if a member is renamed.
  f.Field("attackSpeedBoostTimer", &GameManager::attackSpeedBoostTimer)
      .Field("debugger", &GameManager::debugger)
      .Field("player", &GameManager::player)
      .Field("mainCameraObj", &GameManager::mainCameraObj)
      .Field("superPowerProgress", &GameManager::superPowerProgress)
      .Field("waves", &GameManager::waves)
      .Field("thisLevelPotionCount", &GameManager::thisLevelPotionCount)
      .Field("thisLevelPotionAchivedCount", &GameManager::thisLevelPotionAchivedCount)
      .Field("currentWaveIndex", &GameManager::currentWaveIndex)
      .Field("currentWave", &GameManager::currentWave)
      .Field("allies", &GameManager::allies)
      .Field("enemyList", &GameManager::enemyList)
      .Field("GameIsOnStream", &GameManager::GameIsOnStream)
      .Field("rewardPoints", &GameManager::rewardPoints)
      .Field("rewardPointParticles", &GameManager::rewardPointParticles)
      .Field("rewardPointOldQuad", &GameManager::rewardPointOldQuad)
      .Field("rewardPointRenderer", &GameManager::rewardPointRenderer)
      .Field("rewardPointCamera", &GameManager::rewardPointCamera)
      .Field("isLevelEnded", &GameManager::isLevelEnded)
      .Field("canEnd", &GameManager::canEnd)
      .Field("canShowAttackText", &GameManager::canShowAttackText)
      .Field("bossCamera", &GameManager::bossCamera)
      .Field("isBossplayed", &GameManager::isBossplayed)
      .Field("thisLevelAlliesCount", &GameManager::thisLevelAlliesCount)
      .Field("healthbarColors", &GameManager::healthbarColors)
      .Field("level2Xp", &GameManager::level2Xp)
      .Field("levelUpFactor", &GameManager::levelUpFactor)
      .Field("reachedMultiplier", &GameManager::reachedMultiplier)
      .Field("mouseOffset", &GameManager::mouseOffset);
  // Each operation listed takes no arguments. BossIntro, EndWaveCor and EndWaveCorForAllies return
  // a Routine, so their work can span several frames.
  f.Operation("StartLevel", &GameManager::StartLevel)
      .Operation("StartWave", &GameManager::StartWave)
      .Operation("CheckLevelEnded", &GameManager::CheckLevelEnded)
      .Operation("MouseHolded", &GameManager::MouseHolded)
      .Operation("MouseReleased", &GameManager::MouseReleased)
      .Operation("RiseAttackSpeedOnTap", &GameManager::RiseAttackSpeedOnTap)
      .Operation("ShowAttacktext", &GameManager::ShowAttacktext)
      .Operation("EngageInDungeon", &GameManager::EngageInDungeon)
      .Operation("BossIntro", &GameManager::BossIntro)
      .Operation("StartEndWaveCor", &GameManager::StartEndWaveCor)
      .Operation("ExitDungeon", &GameManager::ExitDungeon)
      .Operation("EndWaveCor", &GameManager::EndWaveCor)
      .Operation("EndWaveCorForAllies", &GameManager::EndWaveCorForAllies)
      .Operation("ResetFollowQueue", &GameManager::ResetFollowQueue)
      .Operation("CheckSuperPowerActivate", &GameManager::CheckSuperPowerActivate)
      .Operation("InstantiateRewardPoint", &GameManager::InstantiateRewardPoint);
}

}  // namespace rescue
