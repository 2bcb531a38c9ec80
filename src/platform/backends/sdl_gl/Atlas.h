#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rescue::gl {

// A region of the atlas in texture coordinates (v grows downward with the image rows).
struct AtlasRegion {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  int width = 0, height = 0;
  int border = 0;  // nine-slice border in pixels, 0 for a plain picture
};

// One RGBA picture holding every sprite and the font's glyphs, so a whole canvas is one draw.
class Atlas {
 public:
  explicit Atlas(int size = 1024);
  int size() const { return size_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }

  // Reserves a w x h block (with a 1-pixel gutter); nullopt when full.
  std::optional<AtlasRegion> Allocate(int w, int h);
  uint8_t* Pixel(int x, int y) { return &pixels_[(size_t(y) * size_ + x) * 4]; }
  // Top-left pixel of a region.
  int PixelX(const AtlasRegion& r) const { return int(r.u0 * size_ + 0.5f); }
  int PixelY(const AtlasRegion& r) const { return int(r.v0 * size_ + 0.5f); }

  void Name(std::string name, AtlasRegion region) { named_[std::move(name)] = region; }
  // By name, ignoring any folder and extension ("ui/potion.png" finds "potion").
  const AtlasRegion* Find(std::string_view name) const;
  const AtlasRegion& white() const { return white_; }
  const std::map<std::string, AtlasRegion, std::less<>>& named() const { return named_; }

  // Draws the built-in sprites (the names of kBuiltinSprites): white, panel, circle, ring, bubble,
  // potion, band, pause, superpower, arrow, star, heart, the emotes emote_charge, emote_attack,
  // emote_help, emote_happy, the same on speech bubbles (bubble_charge ...), the page icons play,
  // settings, sound, music, coin, replay, next, back, skull, and button (a nine-sliced face with a
  // lip) and glow (a soft halo).
  void DrawBuiltinSprites();
  // Adds a PNG file under a name; false (with the reason) when it cannot be read or has no room.
  bool AddPng(const std::string& name, const std::string& file, std::string& error);
  // Set whenever pixels changed since the renderer last uploaded them.
  bool dirty = true;

 private:
  int size_;
  std::vector<uint8_t> pixels_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  AtlasRegion white_;
  std::map<std::string, AtlasRegion, std::less<>> named_;
};

}  // namespace rescue::gl
