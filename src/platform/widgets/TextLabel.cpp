/*
 * Turns the label's text into styled runs, through ParseRichText or as one run in the label's
 * colour. PlainText joins those same runs, so unrecognised tags stay in it.
 */
#include "platform/widgets/TextLabel.h"

namespace rescue {

std::vector<TextRun> TextLabel::Runs() const {
  if (!richText_) {
    // No run for empty text, matching ParseRichText.
    if (text_.empty()) return {};
    return {TextRun{text_, color_}};
  }
  return ParseRichText(text_, color_);
}

std::string TextLabel::PlainText() const {
  std::string out;
  for (const TextRun& run : Runs()) out += run.text;
  return out;
}

void TextLabel::Describe(Fields<TextLabel>& f) {
  f.Field("text", &TextLabel::text_)
      .Property("fontSize", &TextLabel::fontSize, &TextLabel::SetFontSize)
      .Field("color", &TextLabel::color_)
      .Field("alignment", &TextLabel::alignment_)
      .Field("richText", &TextLabel::richText_)
      .ReadOnly("plainText", &TextLabel::PlainText);
}

}  // namespace rescue
