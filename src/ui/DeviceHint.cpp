/*
 * Rewrites a hint's icon, caption and text for the input device used last. Apply does all the
 * writing; it runs on creation and on showing, and OnFrame calls it again only when the device has
 * changed since the last write.
 */
#include "ui/DeviceHint.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/TextLabel.h"

namespace rescue {

void DeviceHint::OnFrame() {
  if (!shown_ || *shown_ != world().input().lastDevice()) Apply();
}

void DeviceHint::Apply() {
  // The authored text and colour must be kept before the first write below, since a later call
  // would read back this method's own values.
  if (!authoredKept_) {
    authoredKept_ = true;
    if (text) authoredText_ = text->text();
    if (icon) authoredColor_ = icon->color();
  }
  InputDevice device = world().input().lastDevice();
  shown_ = device;
  const bool pad = device == InputDevice::Gamepad, keys = device == InputDevice::Keyboard;
  if (icon) {
    // A device that is neither gamepad nor keyboard takes the pointer's values.
    const std::string& sprite = pad ? buttonIcon : keys ? keyIcon : pointerIcon;
    icon->object().SetActive(!sprite.empty());
    if (!sprite.empty()) icon->SetSprite(sprite);
    icon->SetColor(pad ? buttonIconColor : authoredColor_);
  }
  // An empty caption is written as it is and blanks the label, unlike an empty text below, which
  // brings back the authored words.
  if (iconCaption) iconCaption->SetText(pad ? buttonCaption : keys ? keyCaption : pointerCaption);
  if (text) {
    const std::string& words = pad ? buttonText : keys ? keyText : pointerText;
    text->SetText(words.empty() ? authoredText_ : words);
  }
}

void DeviceHint::Describe(Fields<DeviceHint>& f) {
  f.Field("icon", &DeviceHint::icon)
      .Field("pointerIcon", &DeviceHint::pointerIcon)
      .Field("keyIcon", &DeviceHint::keyIcon)
      .Field("buttonIcon", &DeviceHint::buttonIcon)
      .Field("buttonIconColor", &DeviceHint::buttonIconColor)
      .Field("iconCaption", &DeviceHint::iconCaption)
      .Field("pointerCaption", &DeviceHint::pointerCaption)
      .Field("keyCaption", &DeviceHint::keyCaption)
      .Field("buttonCaption", &DeviceHint::buttonCaption)
      .Field("text", &DeviceHint::text)
      .Field("pointerText", &DeviceHint::pointerText)
      .Field("keyText", &DeviceHint::keyText)
      .Field("buttonText", &DeviceHint::buttonText)
      .ReadOnly("device", &DeviceHint::device);
}

}  // namespace rescue
