#pragma once
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"
#include "ui/QV_Page.h"

namespace rescue {

class Button;

// Shown when the hero has died; replay reloads the level.
class LosePage : public QV::UI::QV_Page {
 public:
  static Ref<LosePage> instance;

  Ref<Button> replayBtn;

  void SetValues() override;
  void SetValuesOnSceneLoad() override;

  static void Describe(Fields<LosePage>& f);
};

}  // namespace rescue
