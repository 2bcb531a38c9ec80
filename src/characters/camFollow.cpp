/*
 * Eases the object towards its target plus an offset on each physics step, with the hero's canRun
 * choosing the offset. The first frame overwrites currentOffset with the authored walking offset.
 */
#include "characters/camFollow.h"

#include "characters/PlayerController.h"
#include "game_flow/PlayFacts.h"
#include "platform/core/MathUtil.h"
#include "platform/scene/Clock.h"
#include "platform/scene/SceneObject.h"

namespace rescue {

void camFollow::OnFirstFrame() { currentOffset = offset; }

void camFollow::OnPhysicsStep() {
  if (!target) return;
  // Without a hero to ask, the walking offset holds.
  const PlayerController* hero = play::Hero();
  const bool walking = !hero || hero->canRun;
  const Vec3 goal = target->transform().position() + (walking ? currentOffset : inDungeonOffset);
  // SmoothDamp keeps its speed in vel between steps, so a switch of offset bends the motion
  // instead of making it jump.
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
