#pragma once
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/fields/Fields.h"

namespace rescue {

// Removes its object after a delay of game time, so a body can stay for its death effect.
class DestroyAfterTime : public Component {
 public:
  void DestroyGameObject(float time);
  Routine DestroyGameObjectCor(float time);

  static void Describe(Fields<DestroyAfterTime>&) {}
};

}  // namespace rescue
