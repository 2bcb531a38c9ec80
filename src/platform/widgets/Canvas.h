#pragma once
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/fields/Fields.h"
#include "platform/widgets/Widget.h"

namespace rescue {

enum class CanvasMode { Screen, World };
RESCUE_ENUM_NAMES(CanvasMode, {CanvasMode::Screen, "screen"}, {CanvasMode::World, "world"})

// The root of a tree of UI elements.
// Screen mode: the canvas covers the whole logical screen (828 x 1600, origin bottom-left) whatever
// its own UiRect says; higher sort orders are drawn and hit on top.
// World mode: the canvas is a rectangle in its object's plane, sized by its UiRect's sizeDelta
// (100 x 100 without one) around the UiRect's pivot, in the object's local units; it follows its
// object. With faceCamera it is drawn turned toward the camera (readable, world up kept up).
// World canvases are drawn but never hit by the pointer.
class Canvas : public Widget {
 public:
  Canvas();
  static constexpr float kScreenWidth = 828;
  static constexpr float kScreenHeight = 1600;

  WidgetKind widgetKind() const override { return WidgetKind::Canvas; }

  CanvasMode mode() const { return mode_; }
  void SetMode(CanvasMode mode) { mode_ = mode; Touch(); }
  bool isScreenSpace() const { return mode_ == CanvasMode::Screen; }
  int sortOrder() const { return sortOrder_; }
  void SetSortOrder(int order) { sortOrder_ = order; Touch(); }
  bool faceCamera() const { return faceCamera_; }
  void SetFaceCamera(bool face) { faceCamera_ = face; }
  // Every label on the canvas is drawn this much larger than its own size (a reader's setting).
  float textScale() const { return textScale_; }
  void SetTextScale(float scale) { textScale_ = scale > 0 ? scale : 1.0f; }

  // The world rotation a world canvas is drawn with: its own, or facing a camera at cameraPosition.
  Quat DrawRotation(Vec3 cameraPosition) const;
  // World mode: beyond keepSizeBeyond metres from the camera the canvas is drawn larger in step with
  // the distance, so it never looks smaller than it does from there (0: always its own size).
  float keepSizeBeyond() const { return keepSizeBeyond_; }
  void SetKeepSizeBeyond(float metres) { keepSizeBeyond_ = metres > 0 ? metres : 0; }
  // The factor a world canvas is drawn scaled by for a camera at cameraPosition (1 on a screen canvas).
  float DrawScale(Vec3 cameraPosition) const;

  static void Describe(Fields<Canvas>& f);

  // Changes, to a number no canvas had before, whenever something in its tree changed its layout.
  uint64_t layoutStamp() const { return layoutStamp_; }
  void MarkLayoutStale();
  // A canvas on an object above this one (enabled or not): then this one is laid out as part of it.
  bool HasCanvasAbove() const;

  void OnCreate() override;
  void OnDestroyed() override;

 private:
  uint64_t layoutStamp_;
  mutable uint64_t aboveHierarchy_ = 0;  // the hierarchy and canvas generations `above_` holds for
  mutable uint64_t aboveCanvases_ = 0;
  mutable bool above_ = false;
  CanvasMode mode_ = CanvasMode::Screen;
  int sortOrder_ = 0;
  bool faceCamera_ = true;
  float textScale_ = 1;
  float keepSizeBeyond_ = 0;
};

}  // namespace rescue
