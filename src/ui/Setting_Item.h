#pragma once
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"
#include "ui/UI_Items.h"

namespace rescue {

class Button;

// A button that opens the settings page.
class Setting_Item : public QV::UI::UI_Items {
 public:
  Ref<Button> button;

  void SetValues() override;

  static void Describe(Fields<Setting_Item>& f);
};

}  // namespace rescue
