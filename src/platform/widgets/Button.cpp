/*
 * Counts held pointers for the tint, and runs the listeners on a click while the button is usable.
 */
#include "platform/widgets/Button.h"

namespace rescue {

void Button::AddListener(std::function<void()> listener) {
  if (listener) listeners_.push_back(std::move(listener));
}

void Button::SetInteractable(bool on) {
  interactable_ = on;
  // Forgets held presses, so a button switched back on before the release does not look pressed;
  // the late PressEnded stops at zero.
  if (!on) pressCount_ = 0;
}

Color Button::CurrentTint() const {
  if (!interactable_) return disabledColor_;
  return pressed() ? pressedColor_ : normalColor_;
}

void Button::Click() {
  if (!interactable_ || !isActiveAndEnabled()) return;
  // Loops over a copy, since a listener that adds or clears listeners would invalidate the
  // iterators.
  auto listeners = listeners_;
  for (auto& listener : listeners) listener();
}

void Button::OnHidden() {
  Widget::OnHidden();
  pressCount_ = 0;
}

void Button::Describe(Fields<Button>& f) {
  f.Property("interactable", &Button::interactable, &Button::SetInteractable)
      .Field("normalColor", &Button::normalColor_)
      .Field("pressedColor", &Button::pressedColor_)
      .Field("disabledColor", &Button::disabledColor_)
      .ReadOnly("listenerCount", &Button::ListenerCount)
      .ReadOnly("pressed", &Button::pressed)
      .Operation("Click", &Button::Click);
}

}  // namespace rescue
