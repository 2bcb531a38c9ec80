#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"

namespace rescue {

// A stretch of text drawn in one style.
struct TextRun {
  std::string text;
  Color color;
  bool bold = false;
  bool italic = false;
  bool operator==(const TextRun&) const = default;
};

// Splits rich text into runs: <color=#rrggbb>, <color=#rrggbbaa> or <color=NAME> ... </color>, and
// <b> ... </b>, <i> ... </i>, nested. The tag colour replaces the base colour's red, green, blue
// (and alpha when given). A tag that is not one of these, or a closing tag with no opening one, is
// shown as written; a tag left open runs to the end. Adjacent runs of one style are merged and
// empty runs dropped.
std::vector<TextRun> ParseRichText(std::string_view text, Color base);

// The colour a tag value stands for: "#rrggbb", "#rrggbbaa" or a name (red, green, blue, white,
// black, yellow, cyan, magenta, orange, purple, grey/gray, brown, lime, navy, teal, silver, maroon,
// olive, aqua, fuchsia).
std::optional<Color> ParseTagColor(std::string_view value);

}  // namespace rescue
