/*
 * Draws a switch from a single on/off value: track colour, knob position, icon opacity and word.
 * It changes no setting itself, and each part is skipped when the scene does not supply it.
 */
#include "ui/Switch_Item.h"

#include <algorithm>

#include "platform/widgets/Button.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/TextLabel.h"
#include "platform/widgets/UiRect.h"

namespace rescue {

namespace {
constexpr float kDimmedIcon = 0.35f;
}

void Switch_Item::Show(bool on) {
  on_ = on;
  if (track) track->SetColor(on ? onColor : offColor);
  float travel = 0;
  if (track && knob) {
    UiRect* trackRect = track->object().Get<UiRect>();
    // Distance of the knob from the middle to either end. A track 120 wide with a knob of 40 and a
    // margin of 6 gives (120 - 40) / 2 - 6 = 34, so x is 34 when on and -34 when off. A knob too
    // wide for its track gives 0 and stays in the middle.
    if (trackRect) travel = std::max(0.0f, (trackRect->sizeDelta().x - knob->sizeDelta().x) / 2 - knobMargin);
    const Vec2 at = knob->anchoredPosition();
    knob->SetAnchoredPosition({on ? travel : -travel, at.y});
  }
  if (icon) {
    Color c = icon->color();
    c.a = on ? 1.0f : kDimmedIcon;
    icon->SetColor(c);
  }
  if (state) {
    state->SetText(on ? "ON" : "OFF");
    // The word sits in the half of the track the knob left free.
    state->SetAlignment(on ? TextAlignment::MiddleLeft : TextAlignment::MiddleRight);
  }
}

void Switch_Item::Describe(Fields<Switch_Item>& f) {
  f.Field("button", &Switch_Item::button)
      .Field("track", &Switch_Item::track)
      .Field("knob", &Switch_Item::knob)
      .Field("icon", &Switch_Item::icon)
      .Field("state", &Switch_Item::state)
      .Field("onColor", &Switch_Item::onColor)
      .Field("offColor", &Switch_Item::offColor)
      .Field("knobMargin", &Switch_Item::knobMargin)
      .ReadOnly("isOn", &Switch_Item::isOn);
  f.Operation("SetValues", &Switch_Item::SetValues);
}

}  // namespace rescue
