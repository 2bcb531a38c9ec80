#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/backends/sdl_gl/Atlas.h"
#include "platform/backends/sdl_gl/Font.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/TextLabel.h"
#include "platform/widgets/UiLayout.h"
#include "platform/widgets/UiRect.h"
#include "progression/AccessibilitySettings.h"
#include "support/GameTestSupport.h"
#include "ui/UI_Manager.h"

using namespace rescue;
using namespace rescue::gl;

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Every shown label of the screen canvases laid out as the window draws it (its size times its
// canvas's text scale, wrapped at spaces): what does not fit its rect is named.
std::vector<std::string> Clipped(World& w, const Font& font) {
  std::vector<std::string> out;
  for (TextLabel* label : w.FindAll<TextLabel>()) {
    UiRect* rect = label->object().Get<UiRect>();
    if (!rect || label->text().empty()) continue;
    auto placed = UiLayout::Place(*rect);
    if (!placed.ok() || !placed.value().screen) continue;
    const Rect a = placed.value().area;
    std::vector<GlyphQuad> glyphs;
    font.Layout(label->Runs(), a.x, a.y, a.width, a.height, label->fontSize() * placed.value().canvas->textScale(),
                TextAlignH::Center, TextAlignV::Middle, true, glyphs);
    for (const GlyphQuad& g : glyphs) {
      constexpr float kSlack = 2;
      if (g.x0 < a.x - kSlack || g.x1 > a.x + a.width + kSlack || g.y0 < a.y - kSlack || g.y1 > a.y + a.height + kSlack) {
        out.push_back(label->object().name() + " '" + label->text() + "' in " + label->object().transform().parent()->object().name());
        break;
      }
    }
  }
  return out;
}

}  // namespace

// At 1.25 times the size, no text of the pages, the HUD or the tutorials leaves its place on the
// logical screen (the window scales that screen as a whole, so the default window shows the same).
TEST(LargerText, EveryPageHUDAndTutorialFitsAtTheLargerSize) {
  if (!std::filesystem::exists(kFontFile)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  Atlas atlas(1024);
  auto font = Font::Load(kFontFile, atlas);
  ASSERT_TRUE(font.ok()) << font.error();

  auto gw = test::MakeGameWorld();
  World& w = **gw;
  ASSERT_TRUE(AccessibilitySettings::Of(w).SetLargerText(true).ok());
  Status s = gw->LoadSceneText(R"({ "format": 1, "name": "Pages", "objects": [
    { "template": "templates/pages.json", "id": "pages" },
    { "template": "templates/tutorials.json", "id": "tutorial" } ] })");
  ASSERT_TRUE(s.ok()) << s.error();
  w.Tick(1.0f / 60);
  EXPECT_FLOAT_EQ(w.FindObject("PageCanvas")->Get<Canvas>()->textScale(), 1.25f);
  auto& ui = *QV::UI::UI_Manager::instance;
  for (auto& page : ui.allPages) {
    ui.OpenPage(page);
    // Every part a page may show: hidden holders (the next-level button) and hints too.
    for (UiRect* r : page->object().GetAllInChildren<UiRect>(true)) r->object().SetActive(true);
    w.Tick(1.0f / 60);
    EXPECT_EQ(Clipped(w, *font), std::vector<std::string>{}) << page->object().name();
  }
  ui.OpenPage(ui.mainMenu);
  for (const char* overlay : {"RunTutorial", "AttackTutorial", "SuperPowerTutorial"}) {
    SceneObject* o = w.FindObject(overlay);
    ASSERT_NE(o, nullptr) << overlay;
    o->SetActive(true);
    w.Tick(1.0f / 60);
    EXPECT_EQ(Clipped(w, *font), std::vector<std::string>{}) << overlay;
    o->SetActive(false);
  }
}
