#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "platform/input/Input.h"
#include "platform/scene/Ref.h"
#include "platform/scene/WorldService.h"
#include "platform/widgets/Rect.h"

namespace rescue {

class Button;
class Canvas;
class Image;
class SceneObject;
class UiRect;
class World;

// One laid-out element: an object with a UiRect under an active, enabled canvas (or a canvas itself).
struct UiElement {
  SceneObject* object = nullptr;
  UiRect* rect = nullptr;        // null for a canvas without a UiRect
  Canvas* canvas = nullptr;      // the root canvas it is drawn on
  Image* target = nullptr;       // its image when that image is enabled and a raycast target
  Rect area;                     // screen pixels on a screen canvas, canvas units on a world canvas
  int sortOrder = 0;             // of the nearest canvas above it (or its own)
  uint32_t sequence = 0;         // depth-first position
  bool screen = true;
};

// The widget event system and the per-frame layout cache. It is the world's pointer router:
// - a pointer down goes to the topmost raycast target under it (higher canvas sort order first,
//   then later in the hierarchy on top; only shown elements with an enabled, raycast-target image
//   on an enabled screen canvas): every enabled component of the hit object gets OnPointerDown, and
//   the nearest Button on it or above it, when interactable, is pressed;
// - the up of the same pointer id goes to the object that got the down, wherever it is released
//   (OnPointerUp), and the pressed button is clicked only when the release point hits that button;
// - an up with no matching down goes nowhere.
// Layout runs again only when a widget changed (setters, shown/hidden, enabled, added or removed),
// an object was re-parented, or (checked once a frame) an element's transform was moved by hand, so
// a still interface is not laid out anew every frame; Invalidate() forces it. Each root canvas keeps
// its own layout: a change lays out again only the canvas tree it is in, not the others.
class EventSystem : public WorldService, public PointerRouter {
 public:
  explicit EventSystem(World& world);
  ~EventSystem() override;

  ServiceStage stage() const override { return ServiceStage::Widgets; }
  void Route(const PointerEvent& event) override;
  void AfterFrame(float dt) override;
  void ComponentDestroyed(Component& component) override;

  // Elements back to front: the order to draw them in.
  const std::vector<UiElement>& Elements();
  // The topmost hit object at a screen point, or null.
  SceneObject* HitTest(Vec2 screenPoint);
  // The button a hit on this object presses: the nearest Button on it or its parents.
  static Button* ButtonFor(SceneObject* hit);
  void Invalidate() { valid_ = false; }

 private:
  struct Press {
    Ref<SceneObject> object;
    Ref<Button> button;
  };
  struct RootLayout {
    const Canvas* canvas = nullptr;
    uint64_t stamp = 0;  // the root canvas's layout stamp it was made at
    std::vector<UiElement> elements;
    uint32_t first = 0;  // the sequence of its first element in elements_
  };
  // everything: drop every root's layout first.
  void Rebuild(bool everything);
  // Lays out again the roots whose tree changed, the same roots in the same order; false when one
  // of them changed its number of elements or their sort orders, so elements_ must be assembled anew.
  bool RelayOutChanged();
  // Lays out one root's tree into layout (stamp and elements).
  void LayOut(Canvas& canvas, RootLayout& layout);
  // elements_ from every root's elements, in draw order, and slots_ to find them again.
  void Assemble();
  void Visit(SceneObject& object, const Rect& parent, Vec2 parentPivot, Canvas* root, int sortOrder,
             std::vector<UiElement>& out);

  World& world_;
  std::vector<UiElement> elements_;
  std::vector<RootLayout> roots_;     // the root canvases in the order they are found
  std::vector<uint32_t> slots_;       // per element sequence, its index in elements_
  std::vector<Canvas*> foundRoots_;   // scratch for Rebuild
  std::vector<UiElement> scratch_;    // scratch for RelayOutChanged
  std::map<int, Press> presses_;
  uint64_t builtHierarchy_ = 0;
  uint64_t checkedFrame_ = 0;
  uint64_t builtGeneration_ = 0;
  bool valid_ = false;
};

}  // namespace rescue
