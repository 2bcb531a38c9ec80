/*
 * Funnels value changes through Store, which clamps, clears loadedRaw_ and updates the fill image.
 * A value read from a scene file skips that path and stays raw until OnCreate or a setter stores
 * it.
 */
#include "platform/widgets/Slider.h"

#include <cmath>

namespace rescue {

float Slider::Clamp(float v) const {
  // NaN would pass both comparisons below and be returned.
  if (std::isnan(v)) v = minValue_;
  if (wholeNumbers_) v = std::round(v);
  if (v < minValue_) return minValue_;
  if (v > maxValue_) return maxValue_;
  return v;
}

void Slider::SetMinValue(float v) {
  // The clamped result replaces value_, so widening the ends again does not bring an earlier value
  // back.
  minValue_ = v;
  Store(value_);
}

void Slider::SetMaxValue(float v) {
  maxValue_ = v;
  Store(value_);
}

void Slider::SetValue(float v) { Store(v); }

void Slider::SetWholeNumbers(bool on) {
  wholeNumbers_ = on;
  Store(value_);
}

float Slider::normalizedValue() const {
  float range = maxValue_ - minValue_;
  if (range == 0) return 0;
  float t = (value() - minValue_) / range;
  return t < 0 ? 0 : t > 1 ? 1 : t;
}

void Slider::SetNormalizedValue(float t) { Store(minValue_ + (maxValue_ - minValue_) * t); }

void Slider::UpdateFill() {
  if (Image* image = fill_.get()) image->SetFillAmount(normalizedValue());
}

void Slider::OnCreate() {
  Widget::OnCreate();
  // Clamping during loading could cut 8 to the default upper end 1 before a maxValue of 10 was
  // read.
  Store(value_);
}

void Slider::Describe(Fields<Slider>& f) {
  f.Field("minValue", &Slider::minValue_)
      .Field("maxValue", &Slider::maxValue_)
      .Property("value", &Slider::value, &Slider::LoadValue)
      .Field("wholeNumbers", &Slider::wholeNumbers_)
      .Field("fill", &Slider::fill_)
      .ReadOnly("normalizedValue", &Slider::normalizedValue);
}

}  // namespace rescue
