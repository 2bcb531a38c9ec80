#include "characters/DungeonFraming.h"

#include <vector>

#include "characters/Enemy_Base.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "level/WaveController.h"
#include "platform/cameras/GroupFraming.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/scene/SceneObject.h"
#include "platform/widgets/Canvas.h"

namespace rescue {

void DungeonFraming::Describe(Fields<DungeonFraming>& f) { f.Field("headroom", &DungeonFraming::headroom); }

GroupFraming* DungeonFraming::StageOf(VirtualCamera* camera) {
  if (!camera) return nullptr;
  if (auto* stage = camera->object().Get<GroupFraming>()) return stage;
  return &camera->object().Add<GroupFraming>();
}

void DungeonFraming::Release() {
  for (Ref<VirtualCamera>* cam : {&heroCamera_, &engageCamera_}) {
    if (VirtualCamera* c = cam->get())
      if (auto* stage = c->object().Get<GroupFraming>()) stage->ClearGroup();
    cam->reset();
  }
}

void DungeonFraming::OnAfterFrame() {
  GameManager* gm = GameManager::instance.get();
  PlayerController* hero = object().Get<PlayerController>();
  if (!gm || !hero || gm->enemyList.empty() || !gm->currentWave) {
    Release();
    return;
  }
  WaveController& wave = *gm->currentWave;
  // The top of a character is its canvas, where its bar and bubble sit.
  auto heightOf = [this](SceneObject& body, Canvas* canvas) {
    if (!canvas) return headroom;
    return canvas->transform().position().y - body.transform().position().y + 0.3f;
  };
  std::vector<GroupFraming::Target> group;
  group.push_back({Ref<SceneObject>(&object()), heightOf(object(), hero->playerCanvas.get())});
  for (auto& enemy : gm->enemyList)
    if (enemy && enemy->isAlive) group.push_back({Ref<SceneObject>(&enemy->object()), heightOf(enemy->object(), enemy->playerCanvas.get())});

  VirtualCamera* engage = wave.thisWaveEngageCamera.get();
  VirtualCamera* own = hero->vistarigCamera.get();
  // The fight is seen the way its dungeon's engage camera is set; without one, the way the hero's
  // camera looks now.
  const Quat view = engage ? engage->transform().rotation() : own ? own->transform().rotation() : Quat::Identity();
  if (engageCamera_.get() != engage || heroCamera_.get() != own) {
    Release();
    engageCamera_ = Ref<VirtualCamera>(engage);
    heroCamera_ = Ref<VirtualCamera>(own);
  }
  for (VirtualCamera* cam : {own, engage})
    if (GroupFraming* stage = StageOf(cam)) stage->SetGroup(group, view);
}

}  // namespace rescue
