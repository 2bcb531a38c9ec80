#pragma once
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Widget.h"

namespace rescue {

// A value between a lower and an upper end. The value always reads within the ends: setting the
// value or either end clamps it (below the lower end it becomes the lower end, above the upper end
// the upper end, so after lowering the upper end under it the value equals the upper end exactly).
// With wholeNumbers the value is rounded before it is clamped. The fill image, when set, shows the
// normalized value as its fill amount.
class Slider : public Widget {
 public:
  WidgetKind widgetKind() const override { return WidgetKind::Slider; }

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  float value() const { return loadedRaw_ ? Clamp(value_) : value_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  // Clamping order: below the lower end gives the lower end, else above the upper end gives the
  // upper end (so with crossed ends the value is the upper end unless it is below the lower one).
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetValue(float v);
  void SetWholeNumbers(bool on);
  // 0 at the lower end, 1 at the upper end; 0 when the ends are equal.
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  Ref<Image> fill() const { return fill_; }
  void SetFill(Ref<Image> image) { fill_ = image; UpdateFill(); }

  void OnCreate() override;

  static void Describe(Fields<Slider>& f);

 private:
  float Clamp(float v) const;
  void Store(float v) {
    value_ = Clamp(v);
    loadedRaw_ = false;
    UpdateFill();
  }
  void UpdateFill();
  // Scene files hold the ends and the value in any order; the value is clamped when read.
  void LoadValue(float v) {
    value_ = v;
    loadedRaw_ = true;
  }

  float minValue_ = 0;
  float maxValue_ = 1;
  float value_ = 0;
  bool wholeNumbers_ = false;
  bool loadedRaw_ = false;  // value_ came from a file and is clamped when read
  Ref<Image> fill_;
};

}  // namespace rescue
