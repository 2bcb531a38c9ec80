#pragma once
#include <optional>
#include <string>

#include "platform/core/Color.h"
#include "platform/fields/Fields.h"
#include "platform/input/Input.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace rescue {

class Image;
class TextLabel;

// A hint that speaks of the device the player used last: its icon shows a hand, a key or a
// controller button (an empty sprite hides the icon for that device), the icon's caption and the
// hint's text say the same in words. The values for the pointer are the authored ones unless given.
class DeviceHint : public Component {
 public:
  Ref<Image> icon;
  std::string pointerIcon = "hand";
  std::string keyIcon = "key";
  std::string buttonIcon = "pad_button";
  Color buttonIconColor{0.3f, 0.75f, 0.3f, 1};  // the face button's own colour (A is green)
  Ref<TextLabel> iconCaption;                   // written on the icon ("SPACE", "A")
  std::string pointerCaption, keyCaption, buttonCaption;
  Ref<TextLabel> text;
  std::string pointerText, keyText, buttonText;  // an empty one keeps the authored text

  void OnCreate() override { Apply(); }
  void OnShown() override { Apply(); }
  void OnFrame() override;

  // "pointer", "keyboard" or "gamepad": the device the hint shows now (for probes).
  std::string device() const { return shown_ ? InputDeviceName(*shown_) : "none"; }

  static void Describe(Fields<DeviceHint>& f);

 private:
  void Apply();
  std::optional<InputDevice> shown_;
  bool authoredKept_ = false;
  std::string authoredText_;
  Color authoredColor_{};
};

}  // namespace rescue
