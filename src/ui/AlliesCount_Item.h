#pragma once
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"
#include "ui/CounterPop.h"
#include "ui/UI_Items.h"

namespace rescue {

class TextLabel;

// The number of allies in the band.
class AlliesCount_Item : public QV::UI::UI_Items {
 public:
  Ref<TextLabel> alliesCountTxt;

  void SetValues() override;
  void OnFrame() override;

  static void Describe(Fields<AlliesCount_Item>& f);

 private:
  CounterPop pop_;
};

}  // namespace rescue
