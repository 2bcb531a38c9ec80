#pragma once
#include <cstdint>

#include "platform/scene/Component.h"

namespace rescue {

enum class WidgetKind { Canvas, Rect, Image, Slider, Button, Text };

// Base of the widget components. Any change that can move or hide an element bumps one
// generation counter, so the per-frame layout cache knows to look again within the frame, and marks
// the canvas tree the widget is in, so only that tree is laid out anew.
class Widget : public Component {
 public:
  virtual WidgetKind widgetKind() const = 0;

  static uint64_t generation();
  void Touch();

  void OnCreate() override { Touch(); }
  void OnShown() override { Touch(); }
  void OnHidden() override { Touch(); }
  void OnDestroyed() override { Touch(); }
  void OnEnabledChanged() override { Touch(); }
};

}  // namespace rescue
