#include "characters/DungeonFraming.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "characters/Enemy_Boss.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "game_flow/WaveController.h"
#include "platform/cameras/GroupFraming.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/scene/SceneObject.h"
#include "platform/widgets/Canvas.h"

namespace rescue {

void DungeonFraming::Describe(Fields<DungeonFraming>& f) {
  f.Field("headroom", &DungeonFraming::headroom)
      .Field("closeUpDistance", &DungeonFraming::closeUpDistance)
      .Field("closeUpPitch", &DungeonFraming::closeUpPitch);
}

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

// The intro runs from isBossplayed until the boss joins the fight's list; the close-up is let go
// with it, and the boss camera eases back while the view returns to the hero.
void DungeonFraming::FrameBossIntro(GameManager& gm) {
  Enemy_Boss* boss = gm.BossOfTheLevel().get();
  VirtualCamera* cam = gm.bossCamera.get();
  const bool intro = gm.isBossplayed && boss && boss->isAlive && cam &&
                     std::none_of(gm.enemyList.begin(), gm.enemyList.end(), [boss](const Ref<Enemy_Base>& e) { return e.get() == boss; });
  if (!intro) {
    if (VirtualCamera* c = bossCamera_.get())
      if (auto* stage = c->object().Get<GroupFraming>()) stage->ClearGroup();
    bossCamera_.reset();
    return;
  }
  GroupFraming* stage = StageOf(cam);
  if (!bossCamera_) {
    // Head and shoulders fill the top of the view, clear of the title card below.
    stage->safeMin = {0.18f, 0.4f};
    stage->safeMax = {0.82f, 0.86f};
    stage->minDistance = closeUpDistance;
    bossCamera_ = Ref<VirtualCamera>(cam);
  }
  // Seen from where the staging camera stands, looking down on him a little.
  Vec3 toBoss = boss->transform().position() - cam->transform().position();
  toBoss.y = 0;
  if (toBoss.SqrMagnitude() < 1e-6f) toBoss = Vec3::Forward();
  const float yaw = std::atan2(toBoss.x, toBoss.z) * 180.0f / 3.14159265f;
  const float height = boss->playerCanvas ? boss->playerCanvas->transform().position().y - boss->transform().position().y : headroom;
  // From his chest up.
  stage->SetGroup({{Ref<SceneObject>(&boss->object()), height, height * 0.45f}}, Quat::Euler(closeUpPitch, yaw, 0));
}

void DungeonFraming::OnAfterFrame() {
  GameManager* gm = GameManager::instance.get();
  if (gm) FrameBossIntro(*gm);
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
