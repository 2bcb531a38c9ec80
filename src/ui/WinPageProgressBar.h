#pragma once
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"
#include "ui/QV_Page.h"

namespace rescue {

class Button;
class Slider;

// A plain win page: replay and next level, no animation. The bar is scene decoration.
class WinPageProgressBar : public QV::UI::QV_Page {
 public:
  static Ref<WinPageProgressBar> instance;

  Ref<Button> replayBtn;
  Ref<Button> nextLevelBtn;
  Ref<Slider> slider;

  void SetValues() override;
  void SetValuesOnSceneLoad() override;

  static void Describe(Fields<WinPageProgressBar>& f);
};

}  // namespace rescue
