#pragma once
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"
#include "ui/QV_Page.h"

namespace rescue {

class Button;

// Freezes game time while open; hiding or destroying it lets time run again.
class PausePage : public QV::UI::QV_Page {
 public:
  static Ref<PausePage> instance;

  Ref<Button> resumeBtn;
  Ref<Button> restartBtn;

  void SetValues() override;
  void SetValuesOnSceneLoad() override;
  void SetresumeBtn();
  void SetRestartBtn();

  void OnHidden() override;
  void OnDestroyed() override;

  static void Describe(Fields<PausePage>& f);
};

}  // namespace rescue
