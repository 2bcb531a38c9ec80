#pragma once
#include "platform/core/Color.h"
#include "platform/fields/Fields.h"
#include "platform/scene/Ref.h"
#include "ui/UI_Items.h"

namespace rescue {

class Button;
class Image;
class TextLabel;
class UiRect;

// An on/off switch on a page, drawn so the two states differ at a glance: on, the track is lit and
// its knob sits at the right end, the icon is in full colour and the word reads "ON"; off, the
// track is grey with the knob at the left end, the icon dimmed and the word "OFF" beside the knob.
// The page that owns the setting wires the button and calls Show with the setting's value. The
// track and the knob are pinned by equal anchors, so their sizeDelta is their size.
class Switch_Item : public QV::UI::UI_Items {
 public:
  Ref<Button> button;
  Ref<Image> track;
  Ref<UiRect> knob;
  Ref<Image> icon;       // optional
  Ref<TextLabel> state;  // optional, laid over the track
  Color onColor{0.3f, 0.82f, 0.4f, 1};
  Color offColor{0.38f, 0.38f, 0.45f, 1};
  float knobMargin = 6;  // between the knob and the track's end

  void Show(bool on);
  bool isOn() const { return on_; }

  // Shows the state last given again (the page gives the setting's value when it opens).
  void SetValues() override { Show(on_); }

  static void Describe(Fields<Switch_Item>& f);

 private:
  bool on_ = true;
};

}  // namespace rescue
