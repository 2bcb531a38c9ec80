#include <gtest/gtest.h>

#include "UiBuilder.h"
#include "platform/widgets/EventSystem.h"
#include "platform/widgets/TextLabel.h"
#include "platform/widgets/UiLayout.h"
#include "support/TestWorld.h"

using namespace rescue;
using namespace rescue::test;

namespace {

struct Routing : ::testing::Test {
  test::TestWorld world;
  std::vector<std::string> log;

  SceneObject& Box(SceneObject& parent, const std::string& name, float x, float y, float w, float h) {
    SceneObject& o = MakeBox(world, parent, name, x, y, w, h);
    o.Add<PointerLog>().log = &log;
    return o;
  }
  void Tap(Vec2 down, Vec2 up, int pointer = 0) {
    Press(world, down, true, pointer);
    Press(world, up, false, pointer);
    Frame(world);
  }
};

}  // namespace

TEST_F(Routing, DownGoesToTheTopmostTargetBySortOrderThenSiblingOrder) {
  // The higher sort order wins although its canvas was made first.
  SceneObject& top = MakeCanvas(world, "Top", 5);
  SceneObject& low = MakeCanvas(world, "Low", 0);
  Box(low, "LowFirst", 0, 0, 400, 400);
  Box(low, "LowSecond", 100, 100, 400, 400);
  SceneObject& parent = Box(top, "TopParent", 500, 500, 200, 200);
  Box(parent, "TopChild", 0, 0, 50, 50);

  Tap({150, 150}, {150, 150});  // both low boxes: the later sibling is on top
  Tap({50, 50}, {50, 50});      // only the first
  Tap({510, 510}, {510, 510});  // a child is on top of its parent
  Tap({650, 650}, {650, 650});  // the parent alone
  Tap({800, 1500}, {800, 1500});  // nothing there
  EXPECT_EQ(log, (std::vector<std::string>{"down LowSecond", "up LowSecond", "down LowFirst", "up LowFirst",
                                           "down TopChild", "up TopChild", "down TopParent", "up TopParent"}));

  // Raising the low canvas above puts its boxes on top of the other one where they overlap.
  log.clear();
  Box(top, "TopWide", 0, 0, 828, 1600);
  Tap({150, 150}, {150, 150});
  low.Get<Canvas>()->SetSortOrder(9);
  Tap({150, 150}, {150, 150});
  EXPECT_EQ(log, (std::vector<std::string>{"down TopWide", "up TopWide", "down LowSecond", "up LowSecond"}));
}

TEST_F(Routing, HiddenDisabledAndNonTargetElementsAreSkipped) {
  SceneObject& canvas = MakeCanvas(world, "Canvas");
  Box(canvas, "Under", 0, 0, 300, 300);
  SceneObject& hidden = Box(canvas, "Hidden", 0, 0, 300, 300);
  SceneObject& holder = Box(canvas, "Holder", 0, 0, 10, 10);
  Box(holder, "InHiddenParent", 0, 0, 300, 300);
  SceneObject& noTarget = Box(canvas, "NoTarget", 0, 0, 300, 300);
  SceneObject& disabled = Box(canvas, "DisabledImage", 0, 0, 300, 300);
  SceneObject& plain = Box(canvas, "NoImage", 0, 0, 300, 300);
  SceneObject& offCanvas = MakeCanvas(world, "OffCanvas", 10);
  Box(offCanvas, "OnDisabledCanvas", 0, 0, 300, 300);
  SceneObject& worldCanvas = MakeCanvas(world, "WorldCanvas", 20, CanvasMode::World);
  Box(worldCanvas, "OnWorldCanvas", 0, 0, 300, 300);

  hidden.SetActive(false);
  holder.SetActive(false);
  noTarget.Get<Image>()->SetRaycastTarget(false);
  disabled.Get<Image>()->SetEnabled(false);
  plain.Remove(*plain.Get<Image>());
  offCanvas.Get<Canvas>()->SetEnabled(false);

  Tap({100, 100}, {100, 100});
  EXPECT_EQ(log, (std::vector<std::string>{"down Under", "up Under"}));

  // A hidden element comes back when shown.
  log.clear();
  hidden.SetActive(true);
  Tap({100, 100}, {100, 100});
  EXPECT_EQ(log, (std::vector<std::string>{"down Hidden", "up Hidden"}));
}

TEST_F(Routing, UpGoesToThePressedElementWhereverItIsReleased) {
  SceneObject& canvas = MakeCanvas(world, "Canvas");
  Box(canvas, "Left", 0, 0, 100, 100);
  Box(canvas, "Right", 500, 0, 100, 100);
  Tap({50, 50}, {550, 50});     // released over another element
  Tap({50, 50}, {700, 1400});   // released over nothing
  Tap({700, 1400}, {50, 50});   // pressed on nothing: the up goes nowhere
  EXPECT_EQ(log, (std::vector<std::string>{"down Left", "up Left", "down Left", "up Left"}));

  // Two fingers: each up goes to its own element, across frames.
  log.clear();
  Press(world, {50, 50}, true, 1);
  Press(world, {550, 50}, true, 2);
  Frame(world);
  Press(world, {550, 50}, false, 1);
  Frame(world);
  Press(world, {50, 50}, false, 2);
  Frame(world);
  EXPECT_EQ(log, (std::vector<std::string>{"down Left", "down Right", "up Left", "up Right"}));
}

TEST_F(Routing, ClickOnlyWhenReleasedOverThePressedButton) {
  SceneObject& canvas = MakeCanvas(world, "Canvas");
  SceneObject& playObj = Box(canvas, "Play", 100, 100, 200, 100);
  Button& play = playObj.Add<Button>();
  Button& other = Box(canvas, "Other", 400, 100, 200, 100).Add<Button>();
  int plays = 0, others = 0;
  play.AddListener([&] { ++plays; });
  other.AddListener([&] { ++others; });

  Tap({150, 150}, {160, 140});  // a click
  EXPECT_EQ(plays, 1);
  Tap({150, 150}, {450, 150});  // released over the other button
  Tap({450, 150}, {150, 150});  // pressed elsewhere, released over the button
  Tap({150, 150}, {700, 700});  // released over nothing
  EXPECT_EQ(plays, 1);
  EXPECT_EQ(others, 0);

  // Pressed look between down and up.
  Press(world, {150, 150}, true);
  Frame(world);
  EXPECT_TRUE(play.pressed());
  EXPECT_FALSE(other.pressed());
  Press(world, {150, 150}, false);
  Frame(world);
  EXPECT_FALSE(play.pressed());
  EXPECT_EQ(plays, 2);

  // A label and an icon on the button leave it clickable.
  SceneObject& label = world.Create("Caption", &playObj.transform());
  UiRect& lr = label.Add<UiRect>();
  lr.SetAnchors({0, 0}, {1, 1});
  lr.SetSizeDelta({0, 0});
  label.Add<TextLabel>().SetText("Play");
  MakeBox(world, playObj, "Icon", 0, 0, 40, 40);
  Tap({150, 150}, {150, 150});
  Tap({110, 110}, {120, 120});
  EXPECT_EQ(plays, 4);

  // Not interactable: no click and no pressed look, though the hit object still hears the pointer.
  play.SetInteractable(false);
  log.clear();
  Press(world, {250, 150}, true);
  Frame(world);
  EXPECT_FALSE(play.pressed());
  Press(world, {250, 150}, false);
  Frame(world);
  EXPECT_EQ(plays, 4);
  EXPECT_EQ(log, (std::vector<std::string>{"down Play", "up Play"}));

  // Hidden between down and up: no click.
  play.SetInteractable(true);
  Press(world, {250, 150}, true);
  Frame(world);
  playObj.SetActive(false);
  Press(world, {250, 150}, false);
  Frame(world);
  EXPECT_EQ(plays, 4);
}

TEST_F(Routing, ListenersAreReplacedAndMayRewireDuringAClick) {
  SceneObject& canvas = MakeCanvas(world, "Canvas");
  Button& b = Box(canvas, "Super", 0, 0, 100, 100).Add<Button>();
  int first = 0, second = 0;
  b.AddListener([&] { ++first; });
  b.AddListener([&] { ++first; });
  EXPECT_EQ(b.ListenerCount(), 2);
  b.AddListener(nullptr);  // nothing to call: not added
  EXPECT_EQ(b.ListenerCount(), 2);
  b.RemoveAllListeners();
  EXPECT_EQ(b.ListenerCount(), 0);
  Tap({50, 50}, {50, 50});
  EXPECT_EQ(first, 0);

  // The super-power handler removes itself when used: the click runs it once, a second does nothing.
  b.AddListener([&] {
    ++second;
    b.RemoveAllListeners();
  });
  Tap({50, 50}, {50, 50});
  Tap({50, 50}, {50, 50});
  EXPECT_EQ(second, 1);
  EXPECT_EQ(b.ListenerCount(), 0);

  // A listener that adds another: the new one runs from the next click on.
  b.AddListener([&] {
    ++first;
    if (b.ListenerCount() == 1) b.AddListener([&] { ++second; });
  });
  Tap({50, 50}, {50, 50});
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  Tap({50, 50}, {50, 50});
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 2);
}

TEST_F(Routing, ScriptClicksPressLikeAFingerAndReportWhatStopsThem) {
  SceneObject& canvas = MakeCanvas(world, "Canvas");
  SceneObject& startObj = Box(canvas, "StartButton", 300, 700, 228, 120);
  int starts = 0;
  startObj.Add<Button>().AddListener([&] { ++starts; });

  ASSERT_TRUE(UiLayout::ClickButton(world, "StartButton").ok());
  EXPECT_EQ(starts, 0);  // queued: routed in the next frame's input phase
  Frame(world);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"down StartButton", "up StartButton"}));
  EXPECT_FALSE(world.input().pointerHeld());

  // A hidden copy of the name does not hide the shown one.
  SceneObject& hiddenCopy = Box(canvas, "StartButton", 0, 0, 10, 10);
  hiddenCopy.Add<Button>();
  hiddenCopy.SetActive(false);
  ASSERT_TRUE(UiLayout::ClickButton(world, "StartButton").ok());
  Frame(world);
  EXPECT_EQ(starts, 2);

  auto refused = [&](const std::string& name, const std::string& why) {
    Status s = UiLayout::ClickButton(world, name);
    ASSERT_FALSE(s.ok()) << name;
    EXPECT_NE(s.error().find(name), std::string::npos) << s.error();
    EXPECT_NE(s.error().find(why), std::string::npos) << s.error();
  };
  refused("Nobody", "no object");
  Box(canvas, "JustABox", 0, 0, 10, 10);
  refused("JustABox", "no Button");
  SceneObject& pause = Box(canvas, "PauseButton", 700, 1500, 100, 100);
  Button& pauseButton = pause.Add<Button>();
  pause.SetActive(false);
  refused("PauseButton", "hidden");
  pause.SetActive(true);
  pauseButton.SetInteractable(false);
  refused("PauseButton", "not interactable");
  pauseButton.SetInteractable(true);
  Box(MakeCanvas(world, "Overlay", 3), "Tutorial", 0, 0, 828, 1600);
  refused("PauseButton", "covered by 'Tutorial'");
  Frame(world);
  EXPECT_EQ(starts, 2);  // nothing was queued by the refusals
}

namespace {
// Destroys its own object when pressed, as a page closing itself would.
struct DestroyOnDown : Component {
  void OnPointerDown(const PointerEvent&) override { world().DestroyNow(object()); }
};
}  // namespace

TEST_F(Routing, HandlersMayDestroyWhatTheyWereCalledOn) {
  SceneObject& canvas = MakeCanvas(world, "Canvas");
  SceneObject& popup = MakeBox(world, canvas, "Popup", 0, 0, 100, 100);
  popup.Add<DestroyOnDown>();
  popup.Add<PointerLog>().log = &log;  // after the destroyer: never called
  Ref<SceneObject> popupRef(popup);
  Tap({50, 50}, {50, 50});
  EXPECT_FALSE(popupRef);
  EXPECT_TRUE(log.empty());

  // A click handler that destroys its own button (and the page around it).
  SceneObject& page = MakeBox(world, canvas, "Page", 0, 0, 828, 1600, false);
  SceneObject& next = MakeBox(world, page, "Next", 100, 100, 100, 100);
  int clicks = 0;
  next.Add<Button>().AddListener([&] {
    ++clicks;
    world.DestroyNow(page);
  });
  Tap({150, 150}, {150, 150});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(world.FindObject("Next"), nullptr);
  Tap({150, 150}, {150, 150});
  EXPECT_EQ(clicks, 1);
}
