/*
 * Computes an element's rectangle from its anchors and keeps the transform's local position in
 * step, in both directions. writtenLocal_ links the two: a local position that differs from it was
 * moved outside the layout, and Place turns it into anchoredPosition_. While it is empty, before
 * the first syncing Place, no move is detected.
 */
#include "platform/widgets/UiRect.h"

#include "platform/scene/Transform.h"

namespace rescue {

void UiRect::SetAnchoredPosition(Vec2 v) {
  anchoredPosition_ = v;
  // The new value wins over a local position written earlier in the frame.
  if (writtenLocal_) {
    // Taking the current position as the layout's own hides the earlier move, which would
    // otherwise overwrite v in the next Place.
    Vec3 local = transform().localPosition();
    writtenLocal_ = Vec2{local.x, local.y};
  }
  Touch();
}

bool UiRect::MovedSinceLayout() const {
  if (!writtenLocal_) return false;
  const Vec3 local = transform().localPosition();
  return local.x != writtenLocal_->x || local.y != writtenLocal_->y;
}

Rect UiRect::Place(const Rect& parent, Vec2 parentPivot, bool syncTransform) {
  Vec2 boxMin{parent.x + parent.width * anchorMin_.x, parent.y + parent.height * anchorMin_.y};
  Vec2 boxMax{parent.x + parent.width * anchorMax_.x, parent.y + parent.height * anchorMax_.y};
  Vec2 box = boxMax - boxMin;
  // Parent x 0, width 200, anchors 0.25 and 0.75, pivot 0.5: the box spans 50 to 150 and this
  // point is 100. A sizeDelta of 20 then gives 40 to 160.
  Vec2 anchorPoint{boxMin.x + box.x * pivot_.x, boxMin.y + box.y * pivot_.y};
  if (syncTransform && writtenLocal_) {
    // Solves the offset formula below for anchoredPosition_, so the element lands where it was
    // moved.
    Vec3 local = transform().localPosition();
    if (local.x != writtenLocal_->x || local.y != writtenLocal_->y)
      anchoredPosition_ = Vec2{local.x, local.y} + parentPivot - anchorPoint;
  }
  Vec2 size = box + sizeDelta_;
  Vec2 pivotPoint = anchorPoint + anchoredPosition_;
  Rect placed{pivotPoint.x - size.x * pivot_.x, pivotPoint.y - size.y * pivot_.y, size.x, size.y};
  if (syncTransform) {
    Vec2 offset = pivotPoint - parentPivot;
    Vec3 local = transform().localPosition();
    if (local.x != offset.x || local.y != offset.y) transform().SetLocalPosition({offset.x, offset.y, local.z});
    writtenLocal_ = offset;
  }
  return placed;
}

void UiRect::Describe(Fields<UiRect>& f) {
  f.Field("anchorMin", &UiRect::anchorMin_)
      .Field("anchorMax", &UiRect::anchorMax_)
      .Field("pivot", &UiRect::pivot_)
      .Field("anchoredPosition", &UiRect::anchoredPosition_)
      .Field("sizeDelta", &UiRect::sizeDelta_);
}

}  // namespace rescue
