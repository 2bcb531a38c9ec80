#include "ui/AttackPlusText.h"

#include "platform/core/MathUtil.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace rescue {

void AttackPlusText::OnFirstFrame() {
  Random& r = world().random();
  randPos = {r.Range(-RandomOffset.x, RandomOffset.x), r.Range(-RandomOffset.y, RandomOffset.y),
             r.Range(-RandomOffset.z, RandomOffset.z)};
}

void AttackPlusText::OnFrame() { MoveUp(); }

// Reads the world position and writes the local one: they agree while the pool sits at the origin.
void AttackPlusText::MoveUp() {
  Vec3 next = MoveTowards(transform().position(), randPos, clock().deltaTime());
  transform().SetLocalPosition(next);
}

void AttackPlusText::Describe(Fields<AttackPlusText>& f) {
  f.Field("RandomOffset", &AttackPlusText::RandomOffset).Field("randPos", &AttackPlusText::randPos);
  f.Operation("MoveUp", &AttackPlusText::MoveUp);
}

}  // namespace rescue
