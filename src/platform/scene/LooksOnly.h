#pragma once
#include "platform/fields/Fields.h"
#include "platform/scene/Component.h"

namespace rescue {

class SceneObject;

// Marks its object and everything under it as looks only (a HUD gauge, a pool of floating numbers):
// the world's checksum, which compares game states, leaves the whole subtree out.
class LooksOnly : public Component {
 public:
  static void Describe(Fields<LooksOnly>&) {}
  bool looksOnly() const override { return true; }
};

// True when the object or one of its parents carries LooksOnly.
bool InLooksOnlyTree(const SceneObject& object);

}  // namespace rescue
