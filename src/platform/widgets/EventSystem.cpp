#include "platform/widgets/EventSystem.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/UiLayout.h"
#include "platform/widgets/UiRect.h"

namespace rescue {
namespace {

struct Parts {
  UiRect* rect = nullptr;
  Canvas* canvas = nullptr;
  Image* image = nullptr;
};

// One pass over the components instead of a lookup per type.
Parts PartsOf(const SceneObject& object) {
  Parts p;
  for (const auto& c : object.components()) {
    if (c->destroyed()) continue;
    auto* w = dynamic_cast<Widget*>(c.get());
    if (!w) continue;
    switch (w->widgetKind()) {
      case WidgetKind::Rect: if (!p.rect) p.rect = static_cast<UiRect*>(w); break;
      case WidgetKind::Canvas: if (!p.canvas) p.canvas = static_cast<Canvas*>(w); break;
      case WidgetKind::Image: if (!p.image) p.image = static_cast<Image*>(w); break;
      default: break;
    }
  }
  return p;
}

bool AnyMovedByHand(const std::vector<UiElement>& elements) {
  for (const UiElement& e : elements)
    if (e.rect && e.rect->MovedSinceLayout()) return true;
  return false;
}

void Deliver(SceneObject& object, const PointerEvent& event) {
  // Handlers may remove components or destroy the object: hold references, not pointers.
  std::vector<Ref<Component>> targets;
  for (const auto& c : object.components()) targets.emplace_back(c.get());
  for (auto& ref : targets) {
    Component* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (event.down) c->OnPointerDown(event);
    else c->OnPointerUp(event);
  }
}

}  // namespace

EventSystem::EventSystem(World& world) : world_(world) { world_.SetPointerRouter(this); }

EventSystem::~EventSystem() { world_.SetPointerRouter(nullptr); }

void EventSystem::ComponentDestroyed(Component& component) {
  // A created widget marked its canvas tree as it went (OnDestroyed); one never created did not.
  if (auto* w = dynamic_cast<Widget*>(&component); w && !w->created()) valid_ = false;
}

void EventSystem::AfterFrame(float) {
  // Lay out once for the renderer, which runs next.
  Elements();
}

const std::vector<UiElement>& EventSystem::Elements() {
  if (!valid_ || builtHierarchy_ != world_.hierarchyGeneration()) {
    Rebuild(true);
  } else if (builtGeneration_ != Widget::generation()) {
    Rebuild(false);
  } else if (checkedFrame_ != world_.clock().frameCount()) {
    // An element moved through its transform shows once a frame, as before; finding that out is a
    // walk over the laid-out list, far cheaper than laying everything out again.
    checkedFrame_ = world_.clock().frameCount();
    if (AnyMovedByHand(elements_)) Rebuild(false);
  }
  return elements_;
}

void EventSystem::Rebuild(bool everything) {
  foundRoots_.clear();
  for (Canvas* canvas : world_.FindAll<Canvas>())
    if (canvas->enabled() && !canvas->HasCanvasAbove()) foundRoots_.push_back(canvas);
  bool sameRoots = !everything && foundRoots_.size() == roots_.size();
  for (size_t i = 0; sameRoots && i < roots_.size(); ++i) sameRoots = roots_[i].canvas == foundRoots_[i];
  // The usual change: the same roots, some of whose trees changed without changing their number of
  // elements or their sort orders. The draw order is then the same, and only those elements are
  // written over where they stand.
  if (!sameRoots || !RelayOutChanged()) {
    std::vector<RootLayout> next(foundRoots_.size());
    size_t kept = 0;  // the old roots are searched in order: most roots stay where they were
    for (size_t i = 0; i < foundRoots_.size(); ++i) {
      Canvas* canvas = foundRoots_[i];
      RootLayout* old = nullptr;
      if (!everything) {
        for (size_t k = 0; k < roots_.size() && !old; ++k) {
          RootLayout& r = roots_[(kept + k) % roots_.size()];
          if (r.canvas == canvas) old = &r, kept = (kept + k + 1) % roots_.size();
        }
      }
      // A root whose tree changed nothing since is taken as it was laid out: laying it out again
      // would give the same elements and write the same transforms.
      if (old && old->stamp == canvas->layoutStamp() && !AnyMovedByHand(old->elements)) next[i] = std::move(*old);
      else LayOut(*canvas, next[i]);
    }
    roots_.swap(next);
    Assemble();
  }
  builtHierarchy_ = world_.hierarchyGeneration();
  checkedFrame_ = world_.clock().frameCount();
  builtGeneration_ = Widget::generation();
  valid_ = true;
}

bool EventSystem::RelayOutChanged() {
  bool sameOrder = true;
  for (RootLayout& root : roots_) {
    Canvas& canvas = *foundRoots_[&root - roots_.data()];
    if (root.stamp == canvas.layoutStamp() && !AnyMovedByHand(root.elements)) continue;
    scratch_.clear();
    root.stamp = canvas.layoutStamp();
    UiPlacement area = UiLayout::CanvasArea(canvas);
    Visit(canvas.object(), area.area, area.pivot, &canvas, canvas.sortOrder(), scratch_);
    bool same = sameOrder && scratch_.size() == root.elements.size();
    for (size_t i = 0; same && i < scratch_.size(); ++i) same = scratch_[i].sortOrder == root.elements[i].sortOrder;
    root.elements.swap(scratch_);
    if (!same) {
      sameOrder = false;  // the other changed roots are still laid out, in the same order as before
      continue;
    }
    for (size_t i = 0; i < root.elements.size(); ++i) {
      const uint32_t sequence = root.first + static_cast<uint32_t>(i);
      UiElement& slot = elements_[slots_[sequence]];
      slot = root.elements[i];
      slot.sequence = sequence;
    }
  }
  return sameOrder;
}

void EventSystem::LayOut(Canvas& canvas, RootLayout& layout) {
  layout.canvas = &canvas;
  layout.stamp = canvas.layoutStamp();
  layout.elements.clear();
  UiPlacement area = UiLayout::CanvasArea(canvas);
  Visit(canvas.object(), area.area, area.pivot, &canvas, canvas.sortOrder(), layout.elements);
}

void EventSystem::Assemble() {
  elements_.clear();
  for (RootLayout& root : roots_) {
    root.first = static_cast<uint32_t>(elements_.size());
    for (const UiElement& e : root.elements) {
      elements_.push_back(e);
      elements_.back().sequence = static_cast<uint32_t>(elements_.size() - 1);
    }
  }
  std::stable_sort(elements_.begin(), elements_.end(),
                   [](const UiElement& a, const UiElement& b) { return a.sortOrder < b.sortOrder; });
  slots_.resize(elements_.size());
  for (size_t i = 0; i < elements_.size(); ++i) slots_[elements_[i].sequence] = static_cast<uint32_t>(i);
}

void EventSystem::Visit(SceneObject& object, const Rect& parent, Vec2 parentPivot, Canvas* root, int sortOrder,
                        std::vector<UiElement>& out) {
  if (!object.activeInHierarchy()) return;
  Parts parts = PartsOf(object);
  bool isRoot = parts.canvas == root;
  if (parts.canvas && !isRoot) {
    if (!parts.canvas->enabled()) return;
    sortOrder = parts.canvas->sortOrder();  // a nested canvas sorts its own subtree
  }
  Rect area = parent;
  Vec2 pivot = parentPivot;
  if (parts.rect && !isRoot) {
    area = parts.rect->Place(parent, parentPivot, true);
    pivot = parts.rect->PivotPoint(area);
  }
  if (parts.rect || isRoot) {
    UiElement e;
    e.object = &object;
    e.rect = parts.rect;
    e.canvas = root;
    e.target = parts.image && parts.image->enabled() && parts.image->raycastTarget() ? parts.image : nullptr;
    e.area = area;
    e.sortOrder = sortOrder;
    e.screen = root->isScreenSpace();
    out.push_back(e);
  }
  for (Transform* child : object.transform().children()) Visit(child->object(), area, pivot, root, sortOrder, out);
}

SceneObject* EventSystem::HitTest(Vec2 p) {
  const auto& list = Elements();
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (it->target && it->screen && it->area.Contains(p)) return it->object;
  return nullptr;
}

Button* EventSystem::ButtonFor(SceneObject* hit) {
  return hit ? hit->GetInParent<Button>() : nullptr;
}

void EventSystem::Route(const PointerEvent& event) {
  if (event.down) {
    // A second down of the same pointer ends its first press without a click.
    if (auto old = presses_.find(event.pointerId); old != presses_.end()) {
      if (Button* b = old->second.button.get()) b->PressEnded();
      presses_.erase(old);
    }
    SceneObject* hit = HitTest(event.position);
    if (!hit) return;
    Press press;
    press.object = Ref<SceneObject>(hit);
    Button* button = ButtonFor(hit);
    if (button && button->interactable() && button->isActiveAndEnabled()) {
      press.button = Ref<Button>(button);
      button->PressBegan();
    }
    presses_[event.pointerId] = press;
    Deliver(*hit, event);
    return;
  }
  auto it = presses_.find(event.pointerId);
  if (it == presses_.end()) return;
  Press press = it->second;
  presses_.erase(it);
  if (SceneObject* o = press.object.get()) Deliver(*o, event);
  Button* button = press.button.get();
  if (!button) return;
  button->PressEnded();
  if (ButtonFor(HitTest(event.position)) == button) button->Click();
}

}  // namespace rescue
