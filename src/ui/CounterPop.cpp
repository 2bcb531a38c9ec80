/*
 * Show records the label's resting size and starts a countdown on a change; Update turns the time
 * left into a font size.
 */
#include "ui/CounterPop.h"

#include "platform/widgets/TextLabel.h"

namespace rescue {

void CounterPop::Show(TextLabel& label, const std::string& text) {
  // Taken once, before the first swell, so a change during a swell can't raise the base.
  if (baseSize_ <= 0) baseSize_ = label.fontSize();
  bool changed = label.text() != text;
  label.SetText(text);
  if (changed) left_ = kSeconds;
}

void CounterPop::Update(TextLabel& label, float dt) {
  if (baseSize_ <= 0) return;
  if (left_ > 0) left_ = left_ > dt ? left_ - dt : 0;
  float t = left_ / kSeconds;  // 1 just after the change, 0 at rest
  // Halfway through, t = 0.5 gives 1 + 0.35 * 0.25, about 1.09 times the base.
  label.SetFontSize(baseSize_ * (1 + kGrow * t * t));
}

}  // namespace rescue
