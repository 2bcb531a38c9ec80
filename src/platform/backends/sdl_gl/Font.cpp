/*
 * Bakes a TrueType face into the shared atlas once, then turns styled text into textured quads.
 * Load rasterises two ranges of characters at one size, copies their coverage into the atlas and
 * keeps a glyph table in bake-size pixels; text of another size is that table scaled by size /
 * bakeSize_. Layout and Measure both decode UTF-8 and look code points up through Find, so they
 * agree on advances and on the fallback glyph. Layout appends to the caller's list and does not
 * clear it.
 */
#include "platform/backends/sdl_gl/Font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/core/FileReader.h"

namespace rescue::gl {
std::vector<uint32_t> DecodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    // n is the number of continuation bytes the lead byte announces, or -1 when it cannot start a
    // sequence. For C3 A9, n is 1, the mask 0x3F >> 1 keeps 3, and (3 << 6) | 0x29 gives 233.
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (n < 0 || i + n >= s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    uint32_t cp = n == 0 ? c : (c & (0x3F >> n));
    bool ok = true;
    for (int k = 1; k <= n; ++k) {
      unsigned char cc = s[i + k];
      if ((cc & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      // One byte is skipped, not the whole announced sequence, so a valid character right behind a
      // broken one still decodes.
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += n + 1;
  }
  return out;
}

Result<Font> Font::Load(const std::filesystem::path& file, Atlas& atlas, float bakeSize) {
  auto read = ReadWholeFile(file, FileKind::Font, "font " + file.string());
  if (!read.ok()) return Error{read.error()};
  // The info struct keeps pointing into this buffer, so it must outlive the stbtt calls below.
  std::vector<unsigned char> data(read.value().begin(), read.value().end());
  stbtt_fontinfo info;
  if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)))
    return Error{"font " + file.string() + ": not a TrueType font"};

  // With the default 1024 atlas this is a 1016 x 512 block, a little narrower than the atlas so
  // the gutter fits too.
  const int w = atlas.size() - 8, h = atlas.size() / 2;
  auto region = atlas.Allocate(w, h);
  if (!region) return Error{"font " + file.string() + ": no room in the atlas"};
  std::vector<unsigned char> bitmap(size_t(w) * h);
  stbtt_pack_context pc;
  if (!stbtt_PackBegin(&pc, bitmap.data(), w, h, 0, 1, nullptr)) return Error{"font: cannot start packing"};
  stbtt_packedchar ascii[95], latin[96];
  stbtt_pack_range ranges[2] = {};
  // A positive size means pixel height, the measure stbtt_ScaleForPixelHeight also takes, so glyph
  // offsets and line metrics share one scale.
  ranges[0].font_size = bakeSize;
  ranges[0].first_unicode_codepoint_in_range = 32;
  ranges[0].num_chars = 95;
  ranges[0].chardata_for_range = ascii;
  ranges[1].font_size = bakeSize;
  ranges[1].first_unicode_codepoint_in_range = 160;
  ranges[1].num_chars = 96;
  ranges[1].chardata_for_range = latin;
  int packed = stbtt_PackFontRanges(&pc, data.data(), 0, ranges, 2);
  stbtt_PackEnd(&pc);
  if (!packed) return Error{"font " + file.string() + ": glyphs do not fit the atlas"};

  int ox = atlas.PixelX(*region), oy = atlas.PixelY(*region);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = atlas.Pixel(ox + x, oy + y);
      // White with the coverage in alpha lets the quad's colour tint the glyph.
      p[0] = p[1] = p[2] = 255;
      p[3] = bitmap[size_t(y) * w + x];
    }

  Font f;
  f.bakeSize_ = bakeSize;
  float scale = stbtt_ScaleForPixelHeight(&info, bakeSize);
  int asc, desc, gap;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  f.ascent_ = asc * scale;
  f.descent_ = desc * scale;
  f.lineGap_ = gap * scale;
  // Slots 0 to 31 and 127 to 159 stay not present, and Find treats them like code points past the
  // table.
  f.glyphs_.resize(256);
  auto put = [&](const stbtt_packedchar* pcs, int first, int count) {
    for (int i = 0; i < count; ++i) {
      const stbtt_packedchar& c = pcs[i];
      Glyph& g = f.glyphs_[first + i];
      g.x0 = c.xoff; g.y0 = c.yoff; g.x1 = c.xoff2; g.y1 = c.yoff2;
      g.u0 = float(ox + c.x0) / atlas.size();
      g.v0 = float(oy + c.y0) / atlas.size();
      g.u1 = float(ox + c.x1) / atlas.size();
      g.v1 = float(oy + c.y1) / atlas.size();
      g.advance = c.xadvance;
      g.present = true;
    }
  };
  put(ascii, 32, 95);
  put(latin, 160, 96);
  return f;
}

const Font::Glyph* Font::Find(uint32_t cp) const {
  if (cp < glyphs_.size() && glyphs_[cp].present) return &glyphs_[cp];
  // Unbaked characters, U+FFFD among them, show as '?'. Null is left for a table without one, such
  // as that of a default-made Font.
  return glyphs_.size() > '?' && glyphs_['?'].present ? &glyphs_['?'] : nullptr;
}

float Font::Measure(std::string_view utf8, float size) const {
  float s = size / bakeSize_, w = 0;
  for (uint32_t cp : DecodeUtf8(utf8))
    if (const Glyph* g = Find(cp)) w += g->advance * s;
  return w;
}

void Font::Layout(const std::vector<TextRun>& runs, float x, float y, float w, float h, float size,
                  TextAlignH ah, TextAlignV av, bool wrap, std::vector<GlyphQuad>& out) const {
  const float s = size / bakeSize_;
  struct Item { uint32_t cp; Color color; bool bold, italic; };
  std::vector<Item> items;
  for (auto& r : runs)
    for (uint32_t cp : DecodeUtf8(r.text)) items.push_back({cp, r.color, r.bold, r.italic});

  // Break into lines: explicit newlines, and at the last space before the width runs out.
  std::vector<std::pair<size_t, size_t>> lines;
  size_t start = 0, lastSpace = SIZE_MAX;
  float width = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].cp == '\n') { lines.push_back({start, i}); start = i + 1; width = 0; lastSpace = SIZE_MAX; continue; }
    const Glyph* g = Find(items[i].cp);
    float adv = g ? g->advance * s : 0;
    if (items[i].cp == ' ') lastSpace = i;
    // i > start puts at least one character on a line, even in a box narrower than a glyph.
    if (wrap && width + adv > w && i > start) {
      // With glyphs 10 wide and w = 45, "ab cd" overflows at 'd': the line ends at the space,
      // which is dropped, and the next starts at 'c' with width 20. A word with no usable space
      // before it is cut at i.
      size_t cut = lastSpace != SIZE_MAX && lastSpace > start ? lastSpace : i;
      lines.push_back({start, cut});
      start = cut == lastSpace ? cut + 1 : cut;
      lastSpace = SIZE_MAX;
      width = 0;
      for (size_t k = start; k <= i; ++k)
        if (const Glyph* gg = Find(items[k].cp)) width += gg->advance * s;
      continue;
    }
    width += adv;
  }
  lines.push_back({start, items.size()});

  float lh = lineHeight(size);
  float total = lh * lines.size();
  // y grows upward, so top is the upper edge of the text block. Middle with y = 0, h = 100 and
  // total = 60 gives 80, leaving 20 above and below.
  float top = av == TextAlignV::Top ? y + h : av == TextAlignV::Bottom ? y + total : y + (h + total) / 2;
  for (size_t li = 0; li < lines.size(); ++li) {
    auto [a, b] = lines[li];
    float lw = 0;
    for (size_t i = a; i < b; ++i)
      if (const Glyph* g = Find(items[i].cp)) lw += g->advance * s;
    float pen = ah == TextAlignH::Left ? x : ah == TextAlignH::Right ? x + w - lw : x + (w - lw) / 2;
    float baseline = top - li * lh - ascent_ * s;
    for (size_t i = a; i < b; ++i) {
      const Glyph* g = Find(items[i].cp);
      if (!g) continue;
      if (g->x1 > g->x0) {
        // One face only: bold is the glyph drawn twice, italic a sheared glyph.
        float h = (g->y1 - g->y0) * s;
        // Glyph offsets run downward from the baseline, so y1 gives the quad's bottom edge and v1
        // is paired with it.
        out.push_back({pen + g->x0 * s, baseline - g->y1 * s, pen + g->x1 * s, baseline - g->y0 * s,
                       g->u0, g->v1, g->u1, g->v0, items[i].color, items[i].bold ? size * 0.035f : 0.0f,
                       items[i].italic ? h * 0.2f : 0.0f});
      }
      pen += g->advance * s;
    }
  }
}

}  // namespace rescue::gl
