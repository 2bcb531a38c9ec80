#pragma once
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "ui/UI_Items.h"

namespace rescue::QV::UI {

// A full-screen page on its own root object. The page manager shows one at a time.
class QV_Page : public Component {
 public:
  std::vector<Ref<UI_Items>> items;

  // Each time the page is opened: fill labels, wire buttons, start animations.
  virtual void SetValues() = 0;
  // Once, when the page manager is created: the page records itself in its own `instance`.
  virtual void SetValuesOnSceneLoad() = 0;

  // Opens this page through the scene's page manager (scripts reach every page this way).
  void Open();
};

}  // namespace rescue::QV::UI
