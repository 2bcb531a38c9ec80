#pragma once
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"

namespace rescue {

class SceneObject;

// Groups the potions of one stretch of corridor so its wave can choose which of them show.
class Corridor : public Component {
 public:
  std::vector<Ref<SceneObject>> potions;

  void OnCreate() override;

  static void Describe(Fields<Corridor>& f);
};

}  // namespace rescue
