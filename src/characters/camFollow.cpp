#include "characters/camFollow.h"

#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "platform/core/MathUtil.h"
#include "platform/scene/Clock.h"
#include "platform/scene/SceneObject.h"

namespace rescue {

void camFollow::OnFirstFrame() { currentOffset = offset; }

void camFollow::OnPhysicsStep() {
  if (!target) return;
  GameManager* gm = GameManager::instance.get();
  // Without a hero to ask, the walking offset holds.
  const bool walking = !gm || !gm->player || gm->player->canRun;
  const Vec3 goal = target->transform().position() + (walking ? currentOffset : inDungeonOffset);
  transform().SetPosition(SmoothDamp(transform().position(), goal, vel, smooth, clock().deltaTime()));
}

void camFollow::Describe(Fields<camFollow>& f) {
  f.Field("target", &camFollow::target)
      .Field("smooth", &camFollow::smooth)
      .Field("offset", &camFollow::offset)
      .Field("inDungeonOffset", &camFollow::inDungeonOffset)
      .Field("currentOffset", &camFollow::currentOffset)
      .Field("vel", &camFollow::vel);
}

}  // namespace rescue
