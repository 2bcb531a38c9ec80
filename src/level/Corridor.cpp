#include "level/Corridor.h"

#include "platform/scene/SceneObject.h"

namespace rescue {

// Every potion starts hidden; the wave shows its share of them at its first frame.
void Corridor::OnCreate() {
  for (auto& potion : potions)
    if (potion) potion->SetActive(false);
}

void Corridor::Describe(Fields<Corridor>& f) { f.Field("potions", &Corridor::potions); }

}  // namespace rescue
