#pragma once
#include <array>
#include <optional>
#include <string>

#include "platform/core/Result.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/widgets/EventSystem.h"
#include "platform/widgets/Rect.h"

namespace rescue {

class Canvas;
class SceneObject;
class UiRect;
class World;

// Where an element is, worked out from its canvas down (always current; not cached).
struct UiPlacement {
  Rect area;                 // screen pixels on a screen canvas, canvas units on a world canvas
  Vec2 pivot;                // the element's pivot point in the same space
  Canvas* canvas = nullptr;  // the root canvas
  bool screen = true;
};

class UiLayout {
 public:
  // The pointer id the script clicks use, apart from any finger.
  static constexpr int kClickPointerId = 1000;

  // The rect of a root canvas and its pivot point: the whole screen for a screen canvas.
  static UiPlacement CanvasArea(Canvas& canvas);
  // The element's rect; an error when it is under no canvas.
  static Result<UiPlacement> Place(UiRect& element);
  // Screen rect of an element on a screen canvas (none on a world canvas or with no canvas).
  static std::optional<Rect> ScreenRect(UiRect& element);
  // Corners of an element of a world canvas in world space (bottom-left, bottom-right, top-right,
  // top-left), drawn facing a camera at cameraPosition when the canvas faces the camera.
  static std::optional<std::array<Vec3, 4>> WorldCorners(UiRect& element, Vec3 cameraPosition);
  // Every laid-out element, back to front (the draw order); empty without an event system.
  static const std::vector<UiElement>& Elements(World& world);
  // The topmost hit object at a screen point (the event system's rule), or null.
  static SceneObject* HitTest(World& world, Vec2 screenPoint);
  // Presses and releases the shown button object of that name at its centre, as a finger would:
  // the down and the up are queued together and routed in order within the next frame's input
  // phase. Refused with a message when there is no such button, it is hidden, not interactable,
  // not on a screen canvas, or something else would take the press at its centre.
  static Status ClickButton(World& world, const std::string& objectName);
};

}  // namespace rescue
