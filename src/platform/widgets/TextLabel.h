#pragma once
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/fields/Fields.h"
#include "platform/widgets/RichText.h"
#include "platform/widgets/Widget.h"

namespace rescue {

enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
RESCUE_ENUM_NAMES(TextAlignment, {TextAlignment::UpperLeft, "UpperLeft"}, {TextAlignment::UpperCenter, "UpperCenter"},
                  {TextAlignment::UpperRight, "UpperRight"}, {TextAlignment::MiddleLeft, "MiddleLeft"},
                  {TextAlignment::MiddleCenter, "MiddleCenter"}, {TextAlignment::MiddleRight, "MiddleRight"},
                  {TextAlignment::LowerLeft, "LowerLeft"}, {TextAlignment::LowerCenter, "LowerCenter"},
                  {TextAlignment::LowerRight, "LowerRight"})

// Text drawn inside its UiRect. With richText the colour and style tags of ParseRichText apply;
// without it the text is drawn as written. Labels are never hit by the pointer, so a label on a
// button leaves the button clickable.
class TextLabel : public Widget {
 public:
  WidgetKind widgetKind() const override { return WidgetKind::Text; }

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  float fontSize() const { return fontSize_; }
  void SetFontSize(float size) { fontSize_ = size > 0 ? size : fontSize_; }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  TextAlignment alignment() const { return alignment_; }
  void SetAlignment(TextAlignment a) { alignment_ = a; }
  bool richText() const { return richText_; }
  void SetRichText(bool on) { richText_ = on; }

  // What the renderer draws: the styled runs of the text.
  std::vector<TextRun> Runs() const;
  // The text without its tags (as the player reads it).
  std::string PlainText() const;

  static void Describe(Fields<TextLabel>& f);

 private:
  std::string text_;
  float fontSize_ = 36;
  Color color_ = Color::White();
  TextAlignment alignment_ = TextAlignment::MiddleCenter;
  bool richText_ = true;
};

}  // namespace rescue
