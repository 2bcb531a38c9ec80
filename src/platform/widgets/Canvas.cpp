/*
 * Works out a world canvas's rotation and scale for a camera, and tracks when layouts go stale.
 * The draw functions store nothing. HasCanvasAbove keeps its answer until a re-parent or a canvas
 * coming or going changes a generation.
 */
#include "platform/widgets/Canvas.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace rescue {

Quat Canvas::DrawRotation(Vec3 cameraPosition) const {
  if (!faceCamera_ || mode_ == CanvasMode::Screen) return transform().rotation();
  // The readable face looks along -z, so +z points away from the camera.
  Vec3 away = transform().position() - cameraPosition;
  // This close (0.00001 units) there is no direction to turn to.
  if (away.SqrMagnitude() < 1e-10f) return transform().rotation();
  return Quat::LookRotation(away, Vec3::Up());
}

float Canvas::DrawScale(Vec3 cameraPosition) const {
  if (mode_ == CanvasMode::Screen || keepSizeBeyond_ <= 0) return 1;
  const float distance = (transform().position() - cameraPosition).Magnitude();
  // With keepSizeBeyond_ at 10, a camera 25 away gives 2.5 and one 8 away gives 1.
  return distance > keepSizeBeyond_ ? distance / keepSizeBeyond_ : 1;
}

namespace {
// One counter for all canvases, so a new canvas at a destroyed one's address cannot match the
// layout stored for the old one.
uint64_t g_layoutStamps = 0;
// Bumped whenever a canvas comes or goes, in any world.
uint64_t g_canvasGeneration = 1;
}  // namespace

Canvas::Canvas() : layoutStamp_(++g_layoutStamps) {}

void Canvas::MarkLayoutStale() { layoutStamp_ = ++g_layoutStamps; }

void Canvas::OnCreate() {
  ++g_canvasGeneration;
  Widget::OnCreate();
}

void Canvas::OnDestroyed() {
  ++g_canvasGeneration;
  Widget::OnDestroyed();
}

bool Canvas::HasCanvasAbove() const {
  const uint64_t hierarchy = world().hierarchyGeneration();
  // Both generations start at 1 and the remembered ones at 0, so the first call walks the parents.
  if (aboveHierarchy_ != hierarchy || aboveCanvases_ != g_canvasGeneration) {
    above_ = false;
    for (const Transform* t = transform().parent(); t && !above_; t = t->parent())
      above_ = t->object().Get<Canvas>() != nullptr;
    aboveHierarchy_ = hierarchy;
    aboveCanvases_ = g_canvasGeneration;
  }
  return above_;
}

void Canvas::Describe(Fields<Canvas>& f) {
  f.Field("mode", &Canvas::mode_).Field("sortOrder", &Canvas::sortOrder_).Field("faceCamera", &Canvas::faceCamera_)
      .Field("textScale", &Canvas::textScale_)
      .Field("keepSizeBeyond", &Canvas::keepSizeBeyond_);
}

}  // namespace rescue
