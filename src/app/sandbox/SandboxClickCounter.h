#pragma once
#include "platform/scene/Component.h"
#include "platform/fields/Fields.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/TextLabel.h"

namespace rescue {

// The sandbox scene's button sample: counts the clicks of a button in a label.
class SandboxClickCounter : public Component {
 public:
  Ref<Button> button;
  Ref<TextLabel> label;
  int clicks = 0;

  void OnCreate() override;
  static void Describe(Fields<SandboxClickCounter>& f);
};

}  // namespace rescue
