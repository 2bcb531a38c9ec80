/*
 * Works out where UI elements are by carrying a rectangle from the outermost canvas down through
 * the UiRects to the element. ScreenRect and WorldCorners build on Place, and each answers for one
 * kind of canvas. Place also writes local positions along the way, so asking for a position can
 * change transforms. ClickButton joins this geometry with the event system's hit test before it
 * queues input.
 */
#include "platform/widgets/UiLayout.h"

#include <cstdio>
#include <vector>

#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/EventSystem.h"
#include "platform/widgets/UiRect.h"

namespace rescue {

UiPlacement UiLayout::CanvasArea(Canvas& canvas) {
  UiPlacement p;
  p.canvas = &canvas;
  p.screen = canvas.isScreenSpace();
  UiRect* own = canvas.object().Get<UiRect>();
  Vec2 pivot = own ? own->pivot() : Vec2{0.5f, 0.5f};
  if (p.screen) {
    p.area = Rect{0, 0, Canvas::kScreenWidth, Canvas::kScreenHeight};
    p.pivot = {p.area.width * pivot.x, p.area.height * pivot.y};
  } else {
    // Around the canvas object's origin, in its local units.
    Vec2 size = own ? own->sizeDelta() : Vec2{100, 100};
    // Puts the pivot at the local origin: size 200 by 100 with pivot (0.5, 0) spans x -100 to 100
    // and y 0 to 100.
    p.area = Rect{-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
    p.pivot = {0, 0};
  }
  return p;
}

Result<UiPlacement> UiLayout::Place(UiRect& element) {
  // The chain from the outermost canvas down to the element.
  std::vector<SceneObject*> chain;
  // The walk goes upwards and does not stop at the first canvas, so the last one found, the
  // outermost, wins. For element, panel, canvas the index is 2, and layout then visits 1 and 0.
  // Objects above the canvas are in the chain but unused.
  size_t rootIndex = 0;
  Canvas* root = nullptr;
  for (Transform* t = &element.transform(); t; t = t->parent()) {
    chain.push_back(&t->object());
    if (Canvas* c = t->object().Get<Canvas>()) {
      root = c;
      rootIndex = chain.size() - 1;
    }
  }
  if (!root) return Error{"'" + element.object().name() + "' is not under a canvas"};
  UiPlacement p = CanvasArea(*root);
  // An element on the canvas object itself takes the canvas area; its own anchors are not applied.
  if (rootIndex == 0) return p;
  for (size_t i = rootIndex; i-- > 0;) {
    UiRect* r = chain[i]->Get<UiRect>();
    if (!r) continue;  // a plain object passes its parent's rect on
    // The area comes first: it needs the parent's pivot, which the next line replaces with this
    // element's own for the level below.
    p.area = r->Place(p.area, p.pivot, true);
    p.pivot = r->PivotPoint(p.area);
  }
  return p;
}

std::optional<Rect> UiLayout::ScreenRect(UiRect& element) {
  auto p = Place(element);
  if (!p.ok() || !p.value().screen) return std::nullopt;
  return p.value().area;
}

std::optional<std::array<Vec3, 4>> UiLayout::WorldCorners(UiRect& element, Vec3 cameraPosition) {
  auto p = Place(element);
  if (!p.ok() || p.value().screen) return std::nullopt;
  const Canvas& canvas = *p.value().canvas;
  const Transform& t = canvas.transform();
  Quat rotation = canvas.DrawRotation(cameraPosition);
  Vec3 scale = t.lossyScale() * canvas.DrawScale(cameraPosition);
  Vec3 origin = t.position();
  const Rect& a = p.value().area;
  // Scales, then rotates, then moves to the canvas position; the order matters because the scale
  // applies along the canvas's own axes.
  auto corner = [&](float x, float y) { return origin + rotation * Vec3{x * scale.x, y * scale.y, 0}; };
  return std::array<Vec3, 4>{corner(a.x, a.y), corner(a.x + a.width, a.y), corner(a.x + a.width, a.y + a.height),
                             corner(a.x, a.y + a.height)};
}

const std::vector<UiElement>& UiLayout::Elements(World& world) {
  // Static because a reference is returned and must outlive the call.
  static const std::vector<UiElement> kNone;
  EventSystem* events = world.Service<EventSystem>();
  return events ? events->Elements() : kNone;
}

SceneObject* UiLayout::HitTest(World& world, Vec2 screenPoint) {
  EventSystem* events = world.Service<EventSystem>();
  return events ? events->HitTest(screenPoint) : nullptr;
}

Status UiLayout::ClickButton(World& world, const std::string& objectName) {
  EventSystem* events = world.Service<EventSystem>();
  if (!events) return Error{"click '" + objectName + "': the world has no widget event system"};
  // Of several objects with the name, a finger can only press a shown one.
  Button* button = nullptr;
  // Kept just to tell a hidden button from a missing one in the error; a shown match ends the
  // search.
  Button* hidden = nullptr;
  for (Button* b : world.FindAll<Button>(true)) {
    if (b->object().name() != objectName) continue;
    if (b->object().activeInHierarchy()) { button = b; break; }
    if (!hidden) hidden = b;
  }
  if (!button) {
    if (hidden) return Error{"click '" + objectName + "': the button is hidden"};
    if (world.FindObject(objectName)) return Error{"click '" + objectName + "': the object has no Button"};
    return Error{"click '" + objectName + "': no object has that name"};
  }
  if (!button->enabled() || !button->interactable())
    return Error{"click '" + objectName + "': the button is not interactable"};
  UiRect* rect = button->object().Get<UiRect>();
  if (!rect) return Error{"click '" + objectName + "': the button has no UiRect"};
  auto placed = Place(*rect);
  if (!placed.ok()) return Error{"click '" + objectName + "': " + placed.error()};
  if (!placed.value().screen) return Error{"click '" + objectName + "': the button is on a world-space canvas"};
  Vec2 centre = placed.value().area.center();
  SceneObject* hit = events->HitTest(centre);
  // Compares buttons rather than objects, since the object hit need not be the one holding the
  // Button.
  if (EventSystem::ButtonFor(hit) != button) {
    char at[64];
    std::snprintf(at, sizeof at, "(%.1f, %.1f)", centre.x, centre.y);
    if (!hit) return Error{"click '" + objectName + "': nothing takes a press at its centre " + at};
    return Error{"click '" + objectName + "': covered by '" + hit->name() + "' at its centre " + at};
  }
  // The press must be queued before the release, with the same id and point. Success means both
  // are queued, not that the button has reacted yet.
  world.input().QueuePointer({kClickPointerId, centre, true});
  world.input().QueuePointer({kClickPointerId, centre, false});
  return {};
}

}  // namespace rescue
