#pragma once
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/scene/World.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/UiRect.h"

namespace rescue::test {

// Records the pointer hooks it gets, in order, as "down name" / "up name".
struct PointerLog : Component {
  std::vector<std::string>* log = nullptr;
  void OnPointerDown(const PointerEvent&) override { log->push_back("down " + object().name()); }
  void OnPointerUp(const PointerEvent&) override { log->push_back("up " + object().name()); }
};

inline SceneObject& MakeCanvas(World& world, const std::string& name, int sortOrder = 0,
                               CanvasMode mode = CanvasMode::Screen) {
  SceneObject& o = world.Create(name);
  Canvas& c = o.Add<Canvas>();
  c.SetSortOrder(sortOrder);
  c.SetMode(mode);
  return o;
}

// An element pinned by its bottom-left corner at (x, y) in its parent, with a raycast image.
inline SceneObject& MakeBox(World& world, SceneObject& parent, const std::string& name, float x, float y, float w,
                            float h, bool image = true) {
  SceneObject& o = world.Create(name, &parent.transform());
  UiRect& r = o.Add<UiRect>();
  r.SetAnchors({0, 0}, {0, 0});
  r.SetPivot({0, 0});
  r.SetAnchoredPosition({x, y});
  r.SetSizeDelta({w, h});
  if (image) o.Add<Image>();
  return o;
}

inline void Press(World& world, Vec2 p, bool down, int pointer = 0) {
  world.input().QueuePointer({pointer, p, down});
}

inline void Frame(World& world) { world.Tick(1.0f / 60); }

}  // namespace rescue::test
