// Layout and hit test of a 500-element screen (goal: at most 0.2 ms for both).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/scene/World.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/EventSystem.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/TextLabel.h"
#include "platform/widgets/UiLayout.h"
#include "platform/widgets/UiRect.h"
#include "support/TestWorld.h"

using namespace rescue;

namespace {

// 3 canvases x 10 panels x (1 panel + 15 elements, some of them buttons with a label) ~ 500 elements.
struct Screen {
  test::TestWorld world;
  int elements = 0;

  Screen() {
    // Each panel brings 19 elements: itself, 15 items and the labels of items 0, 5 and 10. Over 30
    // panels that makes 570, the number the counter reports; the canvases are not counted.
    for (int c = 0; c < 3; ++c) {
      SceneObject& canvas = world.Create("Canvas" + std::to_string(c));
      canvas.Add<Canvas>().SetSortOrder(c);
      for (int p = 0; p < 10; ++p) {
        SceneObject& panel = world.Create("Panel", &canvas.transform());
        UiRect& pr = panel.Add<UiRect>();
        // Panel p takes a tenth of the canvas width, so p = 3 spans 0.3 to 0.4; the size of -4
        // then makes it 4 smaller each way.
        pr.SetAnchors({0.1f * p, 0.05f}, {0.1f * p + 0.1f, 0.95f});
        pr.SetSizeDelta({-4, -4});
        panel.Add<Image>();
        ++elements;
        for (int e = 0; e < 15; ++e) {
          SceneObject& o = world.Create("Item", &panel.transform());
          UiRect& r = o.Add<UiRect>();
          r.SetAnchors({0, 1}, {1, 1});
          r.SetPivot({0.5f, 1});
          // Hung from the panel's top edge by anchors and pivot, item e starts 95 * e below it. A
          // height of 90 leaves gaps of 5, and item 14 starts at -1330.
          r.SetAnchoredPosition({0, -e * 95.0f});
          r.SetSizeDelta({-8, 90});
          // Items 0, 3, 6, 9 and 12 are no raycast targets, so the hit test meets both kinds.
          o.Add<Image>().SetRaycastTarget(e % 3 != 0);
          ++elements;
          if (e % 5 == 0) {
            o.Add<Button>();
            SceneObject& label = world.Create("Label", &o.transform());
            UiRect& lr = label.Add<UiRect>();
            lr.SetAnchors({0, 0}, {1, 1});
            lr.SetSizeDelta({0, 0});
            label.Add<TextLabel>().SetText("<color=yellow>Go</color>");
            ++elements;
          }
        }
      }
    }
  }
};

void BM_LayoutAndHitTest(benchmark::State& state) {
  Screen screen;
  EventSystem& events = *screen.world.Service<EventSystem>();
  float x = 0;
  for (auto _ : state) {
    events.Invalidate();  // a fresh layout every time, as at the start of each frame
    x = x > 820 ? 0 : x + 7.3f;
    benchmark::DoNotOptimize(events.HitTest({x, 811}));
  }
  state.counters["elements"] = screen.elements;
}
BENCHMARK(BM_LayoutAndHitTest)->Unit(benchmark::kMicrosecond);

// Makes the same sweep without Invalidate, so the gap between the two results shows what the
// forced layout costs.
void BM_HitTestCached(benchmark::State& state) {
  Screen screen;
  EventSystem& events = *screen.world.Service<EventSystem>();
  float x = 0;
  for (auto _ : state) {
    x = x > 820 ? 0 : x + 7.3f;
    benchmark::DoNotOptimize(events.HitTest({x, 811}));
  }
}
BENCHMARK(BM_HitTestCached)->Unit(benchmark::kMicrosecond);

void BM_ScreenRectOfDeepElement(benchmark::State& state) {
  Screen screen;
  UiRect* deepest = nullptr;
  // Done before the timed loop, so that only ScreenRect is measured; the last rect FindAll returns
  // is the one used.
  for (UiRect* r : screen.world.FindAll<UiRect>()) deepest = r;
  for (auto _ : state) benchmark::DoNotOptimize(UiLayout::ScreenRect(*deepest));
}
BENCHMARK(BM_ScreenRectOfDeepElement)->Unit(benchmark::kMicrosecond);

}  // namespace
