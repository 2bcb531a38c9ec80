#pragma once
#include <functional>
#include <vector>

#include "platform/core/Color.h"
#include "platform/fields/Fields.h"
#include "platform/widgets/Widget.h"

namespace rescue {

// A clickable element. The event system clicks it when a pointer that went down on it (or on one of
// its children) is released over it. The press and interactable states pick the tint the renderer
// multiplies into the button's own image.
class Button : public Widget {
 public:
  WidgetKind widgetKind() const override { return WidgetKind::Button; }

  void AddListener(std::function<void()> listener);
  void RemoveAllListeners() { listeners_.clear(); }
  int ListenerCount() const { return static_cast<int>(listeners_.size()); }

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Held down by a pointer that has not been released yet.
  bool pressed() const { return pressCount_ > 0; }
  Color CurrentTint() const;

  // Runs the listeners when the button is interactable, enabled and shown; a listener may change
  // the listeners while they run (the ones present at the click all run, once).
  void Click();

  // For the event system.
  void PressBegan() { ++pressCount_; }
  void PressEnded() { if (pressCount_ > 0) --pressCount_; }

  void OnHidden() override;

  static void Describe(Fields<Button>& f);

 private:
  std::vector<std::function<void()>> listeners_;
  bool interactable_ = true;
  int pressCount_ = 0;
  Color normalColor_ = Color::White();
  Color pressedColor_{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor_{0.78f, 0.78f, 0.78f, 0.5f};
};

}  // namespace rescue
