#include <gtest/gtest.h>

#include <functional>

#include "UiBuilder.h"
#include "platform/widgets/EventSystem.h"
#include "platform/widgets/UiLayout.h"
#include "support/TestWorld.h"

using namespace rescue;
using namespace rescue::test;

namespace {

::testing::AssertionResult RectNear(const Rect& a, const Rect& b) {
  const float eps = 1e-3f;
  if (std::abs(a.x - b.x) < eps && std::abs(a.y - b.y) < eps && std::abs(a.width - b.width) < eps &&
      std::abs(a.height - b.height) < eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << a.x << ", " << a.y << ", " << a.width << ", " << a.height
                                       << ") want (" << b.x << ", " << b.y << ", " << b.width << ", " << b.height
                                       << ")";
}

struct AnchorCase {
  const char* what;
  Vec2 anchorMin, anchorMax, pivot, position, size;
  Rect expected;
};

}  // namespace

TEST(UiLayoutAnchors, ElementRectsInsideAParentRect) {
  // Parent: (100, 200) to (500, 500) on the screen.
  const AnchorCase cases[] = {
      {"centre point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {250, 325, 100, 50}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 50}, {110, 220, 50, 50}},
      {"top-right corner, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {40, 30}, {450, 460, 40, 30}},
      {"stretch both ways", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 200, 400, 300}},
      {"stretch with an inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {110, 220, 380, 260}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 60}, {100, 200, 400, 60}},
      {"stretch, pivot bottom-left, moved", {0, 0}, {1, 1}, {0, 0}, {5, 5}, {-10, -10}, {105, 205, 390, 290}},
      {"middle band, pivot top", {0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 1}, {0, -10}, {0, 20}, {200, 320, 200, 20}},
      {"negative size stays as laid out", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-10, 10}, {305, 345, -10, 10}},
  };
  test::TestWorld world;
  SceneObject& canvas = MakeCanvas(world, "Canvas");
  SceneObject& parent = MakeBox(world, canvas, "Parent", 100, 200, 400, 300);
  for (const AnchorCase& c : cases) {
    SceneObject& o = world.Create(c.what, &parent.transform());
    UiRect& r = o.Add<UiRect>();
    r.SetAnchors(c.anchorMin, c.anchorMax);
    r.SetPivot(c.pivot);
    r.SetAnchoredPosition(c.position);
    r.SetSizeDelta(c.size);
    auto rect = UiLayout::ScreenRect(r);
    ASSERT_TRUE(rect.has_value()) << c.what;
    EXPECT_TRUE(RectNear(*rect, c.expected)) << c.what;
  }
}

TEST(UiLayoutAnchors, ScreenCanvasIsTheWholeLogicalScreen) {
  test::TestWorld world;
  SceneObject& canvas = MakeCanvas(world, "Canvas");
  UiRect& own = canvas.Add<UiRect>();
  own.SetSizeDelta({10, 10});  // ignored: a screen canvas always covers the screen
  SceneObject& corner = world.Create("Corner", &canvas.transform());
  UiRect& r = corner.Add<UiRect>();
  r.SetAnchors({1, 0}, {1, 0});
  r.SetPivot({1, 0});
  r.SetSizeDelta({100, 80});
  EXPECT_TRUE(RectNear(*UiLayout::ScreenRect(r), {728, 0, 100, 80}));
  EXPECT_TRUE(RectNear(*UiLayout::ScreenRect(own), {0, 0, 828, 1600}));

  // A plain object between two elements passes its parent's rect on.
  SceneObject& holder = world.Create("Holder", &canvas.transform());
  SceneObject& full = world.Create("Full", &holder.transform());
  UiRect& f = full.Add<UiRect>();
  f.SetAnchors({0, 0}, {1, 1});
  f.SetSizeDelta({0, 0});
  EXPECT_TRUE(RectNear(*UiLayout::ScreenRect(f), {0, 0, 828, 1600}));

  SceneObject& loose = world.Create("Loose");
  EXPECT_FALSE(UiLayout::Place(loose.Add<UiRect>()).ok());
}

TEST(UiLayoutAnchors, LocalPositionFollowsLayoutAndMovesTheElement) {
  test::TestWorld world;
  SceneObject& canvas = MakeCanvas(world, "Canvas");
  SceneObject& box = MakeBox(world, canvas, "Box", 100, 200, 50, 50);
  UiRect& r = *box.Get<UiRect>();
  ASSERT_TRUE(UiLayout::ScreenRect(r).has_value());
  // The pivot (bottom-left here) relative to the screen canvas's centre.
  EXPECT_FLOAT_EQ(box.transform().localPosition().x, 100 - 414);
  EXPECT_FLOAT_EQ(box.transform().localPosition().y, 200 - 800);

  // Game code moving the object moves the element; layout turns it into anchoredPosition.
  box.transform().SetLocalPosition({-314 + 30, -600, 7});
  EXPECT_TRUE(RectNear(*UiLayout::ScreenRect(r), {130, 200, 50, 50}));
  EXPECT_FLOAT_EQ(r.anchoredPosition().x, 130);
  EXPECT_FLOAT_EQ(box.transform().localPosition().z, 7);

  // Re-parenting keeping the world placement keeps the element where it was on the screen.
  SceneObject& panel = MakeBox(world, canvas, "Panel", 400, 400, 200, 200);
  ASSERT_TRUE(UiLayout::ScreenRect(*panel.Get<UiRect>()).has_value());
  box.transform().SetParent(&panel.transform(), true);
  EXPECT_TRUE(RectNear(*UiLayout::ScreenRect(r), {130, 200, 50, 50}));
  EXPECT_FLOAT_EQ(r.anchoredPosition().x, 130 - 400);
}

TEST(UiLayoutAnchors, WorldCanvasCornersFollowTheObjectAndFaceTheCamera) {
  test::TestWorld world;
  SceneObject& canvas = MakeCanvas(world, "HealthCanvas", 0, CanvasMode::World);
  canvas.Add<UiRect>().SetSizeDelta({200, 100});
  canvas.transform().SetLocalPosition({10, 2, 0});
  canvas.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  SceneObject& bar = world.Create("Bar", &canvas.transform());
  UiRect& r = bar.Add<UiRect>();
  r.SetAnchors({0, 0}, {1, 1});
  r.SetSizeDelta({0, 0});
  EXPECT_FALSE(UiLayout::ScreenRect(r).has_value());

  // Camera in front (looking along +z): the canvas keeps +x to the right.
  auto front = UiLayout::WorldCorners(r, {10, 2, -10});
  ASSERT_TRUE(front.has_value());
  EXPECT_NEAR((*front)[0].x, 9, 1e-4);
  EXPECT_NEAR((*front)[0].y, 1.5, 1e-4);
  EXPECT_NEAR((*front)[2].x, 11, 1e-4);
  EXPECT_NEAR((*front)[2].y, 2.5, 1e-4);
  // Camera behind: turned around, so its left edge is now at +x.
  auto back = UiLayout::WorldCorners(r, {10, 2, 10});
  EXPECT_NEAR((*back)[0].x, 11, 1e-4);
  EXPECT_NEAR((*back)[0].y, 1.5, 1e-4);
  // Not facing the camera: drawn with the object's own rotation.
  canvas.Get<Canvas>()->SetFaceCamera(false);
  auto own = UiLayout::WorldCorners(r, {10, 2, 10});
  EXPECT_NEAR((*own)[0].x, 9, 1e-4);
  // The canvas follows its object.
  canvas.transform().SetLocalPosition({20, 2, 0});
  EXPECT_NEAR((*UiLayout::WorldCorners(r, {})) [0].x, 19, 1e-4);
}

// The layout is kept between frames while nothing changes; a re-parent is seen at once and an
// element moved through its transform by the next frame.
TEST(UiLayoutCache, ReparentsAndHandMovesAreSeenThoughStillFramesKeepTheLayout) {
  test::TestWorld world;
  SceneObject& canvas = MakeCanvas(world, "Canvas");
  SceneObject& panel = MakeBox(world, canvas, "Panel", 400, 400, 200, 200, false);
  SceneObject& box = MakeBox(world, canvas, "Box", 0, 0, 100, 100);
  Frame(world);
  Frame(world);
  EXPECT_EQ(UiLayout::HitTest(world, {50, 50}), &box);
  box.transform().SetParent(&panel.transform(), false);  // its anchored position now counts from the panel
  EXPECT_EQ(UiLayout::HitTest(world, {450, 450}), &box);
  EXPECT_EQ(UiLayout::HitTest(world, {50, 50}), nullptr);
  Vec3 local = box.transform().localPosition();
  box.transform().SetLocalPosition({local.x + 300, local.y, local.z});
  Frame(world);
  EXPECT_EQ(UiLayout::HitTest(world, {750, 450}), &box);
}

TEST(UiLayoutCache, ChangesWithinAFrameAreSeenByHitTests) {
  test::TestWorld world;
  SceneObject& canvas = MakeCanvas(world, "Canvas");
  SceneObject& box = MakeBox(world, canvas, "Box", 0, 0, 100, 100);
  Frame(world);
  EXPECT_EQ(UiLayout::HitTest(world, {50, 50}), &box);
  box.Get<UiRect>()->SetAnchoredPosition({300, 300});
  EXPECT_EQ(UiLayout::HitTest(world, {50, 50}), nullptr);
  EXPECT_EQ(UiLayout::HitTest(world, {350, 350}), &box);
  box.SetActive(false);
  EXPECT_EQ(UiLayout::HitTest(world, {350, 350}), nullptr);
  box.SetActive(true);
  world.DestroyNow(box);
  EXPECT_EQ(UiLayout::HitTest(world, {350, 350}), nullptr);
}

// Each root canvas keeps its own layout: a change in one tree lays out that tree again, and the
// others, taken as they were, must still show what happened to them meanwhile.
TEST(UiLayoutCache, ACanvasTreeKeptAsItWasStillShowsItsOwnChanges) {
  test::TestWorld world;
  SceneObject& back = MakeCanvas(world, "Back", 0);
  SceneObject& front = MakeCanvas(world, "Front", 1);
  SceneObject& under = MakeBox(world, back, "Under", 0, 0, 100, 100);
  SceneObject& other = MakeBox(world, back, "Other", 600, 0, 100, 100);
  SceneObject& over = MakeBox(world, front, "Over", 0, 0, 100, 100);
  SceneObject& inner = MakeCanvas(world, "Inner", 5);
  inner.transform().SetParent(&back.transform(), false);
  SceneObject& deep = MakeBox(world, inner, "Deep", 300, 800, 100, 100);
  Frame(world);
  EXPECT_EQ(UiLayout::HitTest(world, {50, 50}), &over) << "the higher sort order on top";

  // A hand move in one tree in the same frame as a setter in the other.
  Vec3 local = over.transform().localPosition();
  over.transform().SetLocalPosition({local.x + 200, local.y, local.z});
  other.Get<UiRect>()->SetAnchoredPosition({600, 400});
  Frame(world);
  EXPECT_EQ(UiLayout::HitTest(world, {250, 50}), &over);
  EXPECT_EQ(UiLayout::HitTest(world, {50, 50}), &under);
  EXPECT_EQ(UiLayout::HitTest(world, {650, 450}), &other);

  // A change under a nested canvas lays out its root's tree.
  deep.Get<UiRect>()->SetAnchoredPosition({300, 1000});
  EXPECT_EQ(UiLayout::HitTest(world, {350, 1050}), &deep);
  EXPECT_EQ(UiLayout::HitTest(world, {350, 850}), nullptr);

  // Gone from one tree while the other is kept; what is drawn stays in sort order.
  world.DestroyNow(under);
  Frame(world);
  EXPECT_EQ(UiLayout::HitTest(world, {50, 50}), nullptr);
  EXPECT_EQ(UiLayout::HitTest(world, {250, 50}), &over);
  const auto& drawn = world.Service<EventSystem>()->Elements();
  std::vector<std::string> order;
  for (const UiElement& e : drawn) order.push_back(e.object->name());
  EXPECT_EQ(order, (std::vector<std::string>{"Back", "Other", "Front", "Over", "Deep"}));
  for (size_t i = 1; i < drawn.size(); ++i) EXPECT_GE(drawn[i].sortOrder, drawn[i - 1].sortOrder);
}

// Between full layouts the drawn list is patched where trees changed; after every kind of change
// it must equal the list a full layout of everything gives, element for element.
TEST(UiLayoutCache, PatchedElementsEqualAFullLayoutAfterEachChange) {
  test::TestWorld world;
  SceneObject& top = MakeCanvas(world, "Top", 2);
  SceneObject& base = MakeCanvas(world, "Base", 0);
  SceneObject& mid = MakeCanvas(world, "Mid", 1);
  SceneObject& a = MakeBox(world, top, "A", 0, 0, 100, 100);
  SceneObject& b = MakeBox(world, base, "B", 50, 50, 100, 100);
  MakeBox(world, base, "C", 200, 50, 100, 100);
  SceneObject& m = MakeBox(world, mid, "M", 20, 20, 300, 300);
  SceneObject& nested = MakeCanvas(world, "Nested", 3);
  nested.transform().SetParent(&base.transform(), false);
  SceneObject& n = MakeBox(world, nested, "N", 400, 400, 50, 50);
  EventSystem& events = *world.Service<EventSystem>();

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"a setter in one tree", [&] { b.Get<UiRect>()->SetAnchoredPosition({70, 90}); }},
      {"setters in two trees", [&] { a.Get<UiRect>()->SetSizeDelta({120, 80}); n.Get<UiRect>()->SetAnchoredPosition({410, 300}); }},
      {"a hand move", [&] { m.transform().SetLocalPosition({5, 6, 0}); }},
      {"a raycast target switched off", [&] { a.Get<Image>()->SetRaycastTarget(false); }},
      {"a nested canvas sorted below", [&] { nested.Get<Canvas>()->SetSortOrder(-1); }},
      {"a root sorted between others", [&] { top.Get<Canvas>()->SetSortOrder(0); }},
      {"an element added", [&] { MakeBox(world, mid, "M2", 0, 500, 40, 40); }},
      {"an element hidden", [&] { b.SetActive(false); }},
      {"a root canvas disabled", [&] { mid.Get<Canvas>()->SetEnabled(false); }},
      {"a root canvas enabled again", [&] { mid.Get<Canvas>()->SetEnabled(true); }},
      {"a root canvas made", [&] { MakeBox(world, MakeCanvas(world, "Late", 1), "L", 600, 600, 60, 60); }},
      {"an element destroyed", [&] { world.DestroyNow(m); }},
  };
  Frame(world);
  for (const Step& step : steps) {
    step.change();
    Frame(world);
    std::vector<UiElement> patched = events.Elements();
    events.Invalidate();
    const std::vector<UiElement>& full = events.Elements();
    ASSERT_EQ(patched.size(), full.size()) << step.what;
    for (size_t i = 0; i < full.size(); ++i) {
      SCOPED_TRACE(std::string(step.what) + ", element " + std::to_string(i));
      EXPECT_EQ(patched[i].object, full[i].object);
      EXPECT_EQ(patched[i].target, full[i].target);
      EXPECT_EQ(patched[i].canvas, full[i].canvas);
      EXPECT_EQ(patched[i].sortOrder, full[i].sortOrder);
      EXPECT_EQ(patched[i].sequence, full[i].sequence);
      EXPECT_EQ(patched[i].screen, full[i].screen);
      EXPECT_EQ(patched[i].area.x, full[i].area.x);
      EXPECT_EQ(patched[i].area.y, full[i].area.y);
      EXPECT_EQ(patched[i].area.width, full[i].area.width);
      EXPECT_EQ(patched[i].area.height, full[i].area.height);
    }
  }
}
