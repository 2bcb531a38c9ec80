/*
 * Scans the text once, collecting characters in pending and cutting a run when a recognised tag
 * may change the style. The open stack remembers the style each tag replaced, so closing a tag
 * restores it without recomputing anything. ParseTagColor decides whether a colour tag is valid;
 * if it is not, the tag stays in the text.
 */
#include "platform/widgets/RichText.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace rescue {
namespace {

struct NamedColor {
  std::string_view name;
  Color color;
};

// Names must be lower case here, because ParseTagColor lowers the value before comparing.
constexpr std::array<NamedColor, 21> kNames = {{
    {"red", {1, 0, 0}},          {"green", {0, 0.5f, 0}},        {"blue", {0, 0, 1}},
    {"white", {1, 1, 1}},        {"black", {0, 0, 0}},           {"yellow", {1, 1, 0}},
    {"cyan", {0, 1, 1}},         {"magenta", {1, 0, 1}},         {"orange", {1, 0.647f, 0}},
    {"purple", {0.5f, 0, 0.5f}}, {"grey", {0.5f, 0.5f, 0.5f}},   {"gray", {0.5f, 0.5f, 0.5f}},
    {"brown", {0.647f, 0.165f, 0.165f}}, {"lime", {0, 1, 0}},    {"navy", {0, 0, 0.5f}},
    {"teal", {0, 0.5f, 0.5f}},   {"silver", {0.75f, 0.75f, 0.75f}}, {"maroon", {0.5f, 0, 0}},
    {"olive", {0.5f, 0.5f, 0}},  {"aqua", {0, 1, 1}},            {"fuchsia", {1, 0, 1}},
}};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct Style {
  Color color;
  bool bold = false;
  bool italic = false;
};

enum class TagKind { Color, Bold, Italic };

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

std::optional<Color> ParseTagColor(std::string_view value) {
  value = Unquote(value);
  if (!value.empty() && value[0] == '#') {
    // The lengths count the '#': six or eight digits follow it.
    if (value.size() != 7 && value.size() != 9) return std::nullopt;
    float c[4] = {1, 1, 1, 1};
    // Seven characters give three passes and leave alpha at 1; nine give four. The pair "80"
    // becomes 128 / 255, about 0.502.
    for (size_t i = 0; i * 2 + 1 < value.size(); ++i) {
      int hi = HexDigit(value[1 + i * 2]), lo = HexDigit(value[2 + i * 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{c[0], c[1], c[2], c[3]};
  }
  std::string lower(value);
  // Taking unsigned char matters: std::tolower is undefined for negative char values other than
  // EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
  for (const auto& n : kNames)
    if (n.name == lower) return n.color;
  return std::nullopt;
}

std::vector<TextRun> ParseRichText(std::string_view text, Color base) {
  std::vector<TextRun> runs;
  std::vector<std::pair<TagKind, Style>> open;  // each tag with the style it replaced
  Style style{base};
  std::string pending;

  // Must run before style changes, since pending takes the style current at the flush. Merging
  // makes "a<b></b>b" one run, "ab".
  auto flush = [&] {
    if (pending.empty()) return;
    if (!runs.empty() && runs.back().color == style.color && runs.back().bold == style.bold &&
        runs.back().italic == style.italic)
      runs.back().text += pending;
    else
      runs.push_back({pending, style.color, style.bold, style.italic});
    pending.clear();
  };
  // In "<b>x<i>y</b>z" the closing b drops the i entry as well, so z is plain and a later "</i>"
  // finds nothing to close and is shown as text.
  auto close = [&](TagKind kind) {
    // The innermost open tag of that kind; unbalanced nesting closes whatever lies inside it too.
    for (size_t i = open.size(); i-- > 0;) {
      if (open[i].first != kind) continue;
      flush();
      style = open[i].second;
      open.resize(i);
      return true;
    }
    return false;
  };

  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      size_t end = text.find('>', i + 1);
      if (end != std::string_view::npos) {
        std::string_view tag = text.substr(i + 1, end - i - 1);
        bool handled = false;
        if (tag.starts_with("color=")) {
          // Unquoted here too, because the alpha test below counts characters and quotes would
          // turn 9 into 11.
          std::string_view value = Unquote(tag.substr(6));
          if (auto c = ParseTagColor(value)) {
            flush();
            open.push_back({TagKind::Color, style});
            // ParseTagColor returns alpha 1 for "#rrggbb", so the length tells whether alpha was
            // given. Without it the surrounding alpha stays: red over a base alpha of 0.5 is drawn
            // at 0.5.
            bool hasAlpha = value.size() == 9 && value[0] == '#';
            style.color = Color{c->r, c->g, c->b, hasAlpha ? c->a : style.color.a};
            handled = true;
          }
        } else if (tag == "b" || tag == "i") {
          flush();
          open.push_back({tag == "b" ? TagKind::Bold : TagKind::Italic, style});
          (tag == "b" ? style.bold : style.italic) = true;
          handled = true;
        } else if (tag == "/color") {
          handled = close(TagKind::Color);
        } else if (tag == "/b") {
          handled = close(TagKind::Bold);
        } else if (tag == "/i") {
          handled = close(TagKind::Italic);
        }
        if (handled) {
          i = end + 1;
          continue;
        }
      }
    }
    // Only the '<' of an unhandled tag is consumed, so in "a < b <b>c</b>" the scan still reaches
    // the real "<b>".
    pending += text[i];
    ++i;
  }
  flush();
  return runs;
}

}  // namespace rescue
