#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backends/sdl_gl/Atlas.h"
#include "platform/core/Color.h"
#include "platform/core/Result.h"
#include "platform/widgets/RichText.h"

namespace rescue::gl {

using rescue::TextRun;

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };

// One glyph's quad in layout units (y up) and its atlas coordinates.
struct GlyphQuad {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
  Color color;
  float embolden = 0;  // bold runs: drawn again this far to the right
  float slant = 0;     // italic runs: the top edge moves this far to the right
};

// A TrueType face rasterised once into the atlas at a fixed pixel size and scaled when drawn.
class Font {
 public:
  static Result<Font> Load(const std::filesystem::path& file, Atlas& atlas, float bakeSize = 44);

  // Lays runs out in the box (x, y bottom-left, w, h), wrapping at spaces when a line would
  // pass the box width.
  void Layout(const std::vector<TextRun>& runs, float x, float y, float w, float h, float size,
              TextAlignH ah, TextAlignV av, bool wrap, std::vector<GlyphQuad>& out) const;
  float Measure(std::string_view utf8, float size) const;
  float lineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * size / bakeSize_; }

 private:
  struct Glyph {
    float x0, y0, x1, y1;     // offsets from the pen at bake size, y down
    float u0, v0, u1, v1;
    float advance;
    bool present = false;
  };
  const Glyph* Find(uint32_t cp) const;
  float bakeSize_ = 44;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  std::vector<Glyph> glyphs_;  // indexed by code point up to 255
};

// Decodes UTF-8; malformed bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

}  // namespace rescue::gl
