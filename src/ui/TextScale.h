#pragma once
#include "platform/fields/Fields.h"
#include "platform/scene/Component.h"

namespace rescue {

// Draws the text of every screen canvas at and under its object at the larger-text setting's
// scale, at once when the setting changes (the labels keep their own sizes).
class TextScale : public Component {
 public:
  void OnCreate() override { Apply(); }
  void OnFrame() override;
  float scale() const { return scale_; }

  static void Describe(Fields<TextScale>& f);

 private:
  void Apply();
  int version_ = -1;
  float scale_ = 1;
};

}  // namespace rescue
