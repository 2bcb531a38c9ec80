/*
 * Loads widgets from a fixture scene file, then reads back their sprites, colours, rectangles and
 * slider values and clicks the button. The second test builds images in code instead, to check
 * which sprite names resolve. Both take the fixture folder as the world's root, with sprites in
 * its ui subfolder, and capture the log before any sprite is set, so that messages can be counted.
 */
#include <gtest/gtest.h>

#include "UiBuilder.h"
#include "platform/core/Log.h"
#include "platform/loading/SceneManager.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/TextLabel.h"
#include "platform/widgets/UiLayout.h"
#include "support/TestWorld.h"

using namespace rescue;
using namespace rescue::test;

TEST(WidgetSceneFiles, MenuLoadsLaysOutAndClicks) {
  const std::string dir = RESCUE_TEST_FIXTURES "/widgets";
  test::TestWorld world(WorldConfig{dir});
  LogCapture logs;
  ASSERT_TRUE(world.scenes().LoadFile(dir + "/menu.json").ok());

  // One message naming the missing sprite's file; the found one is quiet.
  EXPECT_EQ(logs.Count("no_such_sprite.png"), 1);
  EXPECT_FALSE(logs.Contains("button.png"));
  SceneObject* fill = world.FindObject("Fill");
  ASSERT_TRUE(fill);
  EXPECT_TRUE(fill->Get<Image>()->spriteMissing());

  SceneObject* start = world.FindObject("StartButton");
  ASSERT_TRUE(start);
  Image& image = *start->Get<Image>();
  EXPECT_FALSE(image.spriteMissing());
  EXPECT_EQ(image.type(), ImageType::Filled);
  EXPECT_EQ(image.fillAmount(), 1);
  EXPECT_EQ(image.color(), (Color{1, 128 / 255.0f, 0, 1}));
  EXPECT_EQ(world.FindObject("Caption")->Get<TextLabel>()->PlainText(), "Play");

  // The file's position of a UI object is replaced by the layout.
  auto rect = UiLayout::ScreenRect(*start->Get<UiRect>());
  ASSERT_TRUE(rect);
  EXPECT_EQ(*rect, (Rect{264, 100, 300, 120}));
  // The screen rect starts at y 100 while the local y is -700: local positions are not counted
  // from the screen's bottom edge.
  EXPECT_FLOAT_EQ(start->transform().localPosition().y, 100 - 800);

  // The file gives the value before its ends; it is read within them.
  Slider& bar = *world.FindObject("Bar")->Get<Slider>();
  EXPECT_EQ(bar.value(), 20);
  // The fill is the value's share of the range, so 1 means that 20 sits at the upper end. The
  // image's missing sprite does not stop it from following the slider.
  EXPECT_EQ(fill->Get<Image>()->fillAmount(), 1);
  EXPECT_EQ(*UiLayout::ScreenRect(*world.FindObject("Bar")->Get<UiRect>()), (Rect{20, 1570, 788, 30}));

  SceneObject* health = world.FindObject("HealthCanvas");
  EXPECT_EQ(health->Get<Canvas>()->mode(), CanvasMode::World);
  EXPECT_FALSE(health->Get<Canvas>()->faceCamera());

  int clicks = 0;
  start->Get<Button>()->AddListener([&] { ++clicks; });
  ASSERT_TRUE(UiLayout::ClickButton(world, "StartButton").ok());
  Frame(world);
  EXPECT_EQ(clicks, 1);
}

TEST(WidgetSceneFiles, SpriteNamesStayInsideTheUiFolder) {
  const std::string dir = RESCUE_TEST_FIXTURES "/widgets";
  test::TestWorld world(WorldConfig{dir});
  LogCapture logs;
  // Each of these names a real file, but outside assets/ui.
  for (std::string sprite : {std::string(dir + "/ui/button.png"), std::string("../ui/button"),
                             std::string("sub/../../ui/button.png")}) {
    // Walked from dir/ui, all three spellings lead back to the real button.png: the last enters
    // sub, returns to ui, climbs to dir and descends again. They are refused all the same.
    SceneObject& o = world.Create("Img");
    Image& image = o.Add<Image>();
    image.SetSprite(sprite);
    EXPECT_TRUE(image.spriteMissing()) << sprite;
    EXPECT_TRUE(Image::SpritePath(dir, sprite).empty()) << sprite;
  }
  // Six calls were made with bad names, SetSprite and SpritePath for each, yet each name is
  // reported once.
  EXPECT_EQ(logs.Count("not a file inside the ui folder"), 3);
  EXPECT_EQ(Image::SpritePath(dir, "button"), std::filesystem::path(dir) / "ui" / "button.png");
}
