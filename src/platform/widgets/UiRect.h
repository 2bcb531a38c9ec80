#pragma once
#include <optional>

#include "platform/core/Vec2.h"
#include "platform/fields/Fields.h"
#include "platform/widgets/Rect.h"
#include "platform/widgets/Widget.h"

namespace rescue {

// The place of a UI element inside its parent element (or canvas), by anchors:
// - anchorMin/anchorMax are fractions of the parent rect; equal anchors pin a point, different
//   ones stretch the element with the parent;
// - the element's size is the anchor box plus sizeDelta;
// - anchoredPosition is where the pivot sits relative to the anchor box's point at the pivot
//   fraction (the anchor point itself when the anchors are equal);
// - pivot is the fraction of the element's own rect that is its reference point.
//
// The layout keeps the object's local position equal to the pivot's offset from the parent's
// pivot (z untouched), and a local position written by game code moves the element: the next
// layout turns it back into anchoredPosition (so a scene file's "position" of a UI object is
// replaced by its anchored place). On a screen canvas whose object sits at the world origin, an
// element's world position is its pivot's offset from the screen centre, in pixels.
// Rotation and scale of UI objects are not laid out.
class UiRect : public Widget {
 public:
  WidgetKind widgetKind() const override { return WidgetKind::Rect; }

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vec2 v) { anchorMin_ = v; Touch(); }
  void SetAnchorMax(Vec2 v) { anchorMax_ = v; Touch(); }
  void SetAnchors(Vec2 min, Vec2 max) { anchorMin_ = min; anchorMax_ = max; Touch(); }
  void SetPivot(Vec2 v) { pivot_ = v; Touch(); }
  void SetAnchoredPosition(Vec2 v);
  void SetSizeDelta(Vec2 v) { sizeDelta_ = v; Touch(); }

  // Lays the element out in a parent rect whose pivot is at parentPivot (same space). Takes in a
  // local position moved since the last layout, and with syncTransform writes the new one.
  Rect Place(const Rect& parent, Vec2 parentPivot, bool syncTransform);
  // The transform's local x, y were written since the last layout placed them.
  bool MovedSinceLayout() const;
  // The pivot's position for a rect this element was placed at.
  Vec2 PivotPoint(const Rect& placed) const {
    return {placed.x + placed.width * pivot_.x, placed.y + placed.height * pivot_.y};
  }

  static void Describe(Fields<UiRect>& f);

 private:
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{};
  Vec2 sizeDelta_{100, 100};
  std::optional<Vec2> writtenLocal_;  // the local x, y the last layout wrote
};

}  // namespace rescue
