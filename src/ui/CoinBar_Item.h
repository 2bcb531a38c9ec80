#pragma once
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"
#include "ui/CounterPop.h"
#include "ui/UI_Items.h"

namespace rescue {

class TextLabel;

// The potions picked up in this level.
class CoinBar_Item : public QV::UI::UI_Items {
 public:
  Ref<TextLabel> coinsAmount;

  void SetValues() override;
  void OnFrame() override;

  static void Describe(Fields<CoinBar_Item>& f);

 private:
  CounterPop pop_;
};

}  // namespace rescue
