#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/backends/sdl_gl/Atlas.h"
#include "platform/backends/sdl_gl/Font.h"
#include "platform/backends/sdl_gl/Letterbox.h"
#include "platform/backends/sdl_gl/UiBatch.h"
#include "platform/backends/sdl_gl/WindowSettings.h"
#include "platform/core/Log.h"
#include "platform/fields/Json.h"
#include "platform/widgets/BuiltinSprites.h"
#include "support/TempDir.h"

using namespace rescue;
using namespace rescue::gl;

TEST(Letterbox, MapsWindowPixelsToTheLogicalScreen) {
  // w, h: the drawable in pixels; pw, ph: the window in points, where they differ (high density).
  struct Case { int w, h; float wx, wy; bool inside; Vec2 logical; int pw = 0, ph = 0; };
  const Case cases[] = {
      {414, 800, 0, 800, true, {0, 0}},        // exact half scale: bottom-left corner
      {414, 800, 414, 0, true, {828, 1600}},   // top-right
      {414, 800, 207, 400, true, {414, 800}},  // centre
      {1000, 800, 500, 400, true, {414, 800}}, // wide window: bars left and right
      {1000, 800, 100, 400, false, {}},        // in the left bar
      {414, 1600, 207, 100, false, {}},        // tall window: in the top bar
      {414, 1600, 207, 1200, true, {414, 0}},  // bottom edge of the view (bars of 400 each)
      // Twice as many pixels as points: pointer positions in points still land where they point.
      {828, 1600, 207, 400, true, {414, 800}, 414, 800},
      {828, 1600, 414, 0, true, {828, 1600}, 414, 800},
      {2000, 1600, 500, 400, true, {414, 800}, 1000, 800},
      {2000, 1600, 100, 400, false, {}, 1000, 800},
      {2000, 1600, 320, 700, true, {54, 200}, 1000, 800},  // bars of 586 px, one pixel per logical pixel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.wx) + "," + std::to_string(c.wy));
    Letterbox lb = Letterbox::Fit(c.w, c.h, c.pw, c.ph);
    EXPECT_NEAR(float(lb.width) / float(lb.height), 828.0f / 1600.0f, 0.01f);
    Vec2 p;
    ASSERT_EQ(lb.ToLogical(c.wx, c.wy, p), c.inside);
    if (c.inside) {
      EXPECT_NEAR(p.x, c.logical.x, 1.5f);
      EXPECT_NEAR(p.y, c.logical.y, 1.5f);
    }
  }
  // Releases over the bars still land, on the nearest edge.
  Vec2 edge = Letterbox::Fit(1000, 800).ToLogicalClamped(5, 0);
  EXPECT_EQ(edge.x, 0);
  EXPECT_EQ(edge.y, 1600);
}

class WindowSettingsTest : public ::testing::Test {
 protected:
  void Write(const std::string& text) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "settings.json") << text;
  }
  TempDir scratch;
  // Not made yet: the first save makes it.
  const std::filesystem::path dir = scratch.path() / "data";
};

TEST_F(WindowSettingsTest, RemembersTheWindowAndKeepsOtherSettings) {
  WindowSettings none = WindowSettings::Load(dir);
  EXPECT_EQ(none.width, 450);
  EXPECT_EQ(none.height, 870);
  Write(R"({"music": 0.5})");
  WindowSettings s{600, 1100, true};
  ASSERT_TRUE(s.Save(dir).ok());
  WindowSettings back = WindowSettings::Load(dir);
  EXPECT_EQ(back.width, 600);
  EXPECT_EQ(back.height, 1100);
  EXPECT_TRUE(back.fullscreen);
  std::ifstream in(dir / "settings.json");
  Json j = Json::parse(in);
  EXPECT_EQ(j["music"], 0.5);
}

TEST_F(WindowSettingsTest, BadFilesFallBackWithoutLosingThem) {
  Write("{ not json");
  {
    LogCapture log;
    EXPECT_EQ(WindowSettings::Load(dir).width, 450);
    EXPECT_TRUE(log.Contains("not a JSON object"));
  }
  {
    LogCapture log;
    ASSERT_TRUE((WindowSettings{500, 900, false}).Save(dir).ok());
    EXPECT_TRUE(log.Contains("settings.json.corrupt"));
  }
  std::ifstream aside(dir / "settings.json.corrupt");
  std::string text((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "{ not json");
  EXPECT_EQ(WindowSettings::Load(dir).width, 500);
  Write(R"({"window": {"width": 5, "height": 99999}})");
  LogCapture log;
  EXPECT_EQ(WindowSettings::Load(dir).width, 450);
  EXPECT_TRUE(log.Contains("out of range"));
}

TEST(WindowSize, ParsesWidthByHeight) {
  EXPECT_EQ(ParseWindowSize("450x870"), (std::pair{450, 870}));
  EXPECT_EQ(ParseWindowSize("828X1600"), (std::pair{828, 1600}));
  for (const char* bad : {"", "450", "x870", "450x", "45x870", "450x870x2", "-450x870", "a450x870"})
    EXPECT_FALSE(ParseWindowSize(bad)) << bad;
}

// The names images may use without a file must be exactly the sprites the window draws.
TEST(Atlas, DrawsEveryBuiltinSprite) {
  Atlas atlas(1024);
  atlas.DrawBuiltinSprites();
  for (auto name : kBuiltinSprites) {
    const AtlasRegion* r = atlas.Find(name);
    ASSERT_NE(r, nullptr) << name;
    int opaque = 0;
    for (int y = 0; y < r->height; ++y)
      for (int x = 0; x < r->width; ++x) opaque += atlas.Pixel(atlas.PixelX(*r) + x, atlas.PixelY(*r) + y)[3] > 128;
    EXPECT_GT(opaque, r->width * r->height / 20) << name << " is (nearly) empty";
  }
  EXPECT_EQ(atlas.Find("ui/potion.png"), atlas.Find("potion"));
  EXPECT_EQ(atlas.Find("no such sprite"), nullptr);
  std::string error;
  EXPECT_FALSE(atlas.AddPng("x", "/no/such/file.png", error));
  EXPECT_NE(error.find("/no/such/file.png"), std::string::npos);
}

TEST(Font, LaysOutRunsAlignedAndWrapped) {
  const char* file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  Atlas atlas(1024);
  auto font = Font::Load(file, atlas);
  ASSERT_TRUE(font.ok()) << font.error();
  std::vector<GlyphQuad> q;
  std::vector<TextRun> runs{{"ab", Color::Red()}, {"c", Color::White()}};
  font->Layout(runs, 0, 0, 400, 100, 40, TextAlignH::Left, TextAlignV::Top, false, q);
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0].color, Color::Red());
  EXPECT_EQ(q[2].color, Color::White());
  EXPECT_LT(q[0].x0, q[1].x0);
  EXPECT_LE(q[0].y1, 100.5f);
  EXPECT_GT(q[0].y0, 40);  // top-aligned in a 100-high box
  // Centred text sits symmetrically in its box.
  q.clear();
  font->Layout({{"Clicks: 0", Color::White()}}, 100, 0, 400, 100, 40, TextAlignH::Center, TextAlignV::Middle, false, q);
  float left = q.front().x0 - 100, right = 500 - q.back().x1;
  EXPECT_NEAR(left, right, 6);
  // A long line wraps at spaces inside the width.
  q.clear();
  font->Layout({{"one two three four five six", Color::White()}}, 0, 0, 150, 400, 30, TextAlignH::Left, TextAlignV::Top, true, q);
  float lowest = 1e9f;
  for (auto& g : q) {
    EXPECT_LE(g.x1, 152);
    lowest = std::min(lowest, g.y0);
  }
  EXPECT_LT(lowest, 400 - 2 * font->lineHeight(30));  // three lines or more
  // Bold runs are drawn twice, italic ones sheared; plain runs once and upright.
  q.clear();
  TextRun bold{"B", Color::White()}, italic{"I", Color::White()}, plain{"P", Color::White()};
  bold.bold = true;
  italic.italic = true;
  font->Layout({bold, italic, plain}, 0, 0, 400, 100, 40, TextAlignH::Left, TextAlignV::Top, false, q);
  ASSERT_EQ(q.size(), 3u);
  std::vector<UiVertex> verts;
  UiBatch(verts).Glyphs(q, 1);
  EXPECT_EQ(verts.size(), 12u + 6 + 6);
  EXPECT_GT(verts[14].x, verts[13].x - 1e-3f);  // the italic top edge sits right of where it would
  EXPECT_GT(q[1].slant, 0);
  EXPECT_EQ(q[2].slant, 0);
  // Malformed UTF-8 never stops the text.
  EXPECT_EQ(DecodeUtf8("a\xff" "b\xc3").size(), 4u);
  EXPECT_EQ(DecodeUtf8("\xc3\xa9").front(), 0xE9u);
}
