#include "platform/widgets/Canvas.h"

#include "platform/scene/Transform.h"

namespace rescue {

Quat Canvas::DrawRotation(Vec3 cameraPosition) const {
  if (!faceCamera_ || mode_ == CanvasMode::Screen) return transform().rotation();
  // The readable face looks along -z, so +z points away from the camera.
  Vec3 away = transform().position() - cameraPosition;
  if (away.SqrMagnitude() < 1e-10f) return transform().rotation();
  return Quat::LookRotation(away, Vec3::Up());
}

float Canvas::DrawScale(Vec3 cameraPosition) const {
  if (mode_ == CanvasMode::Screen || keepSizeBeyond_ <= 0) return 1;
  const float distance = (transform().position() - cameraPosition).Magnitude();
  return distance > keepSizeBeyond_ ? distance / keepSizeBeyond_ : 1;
}

void Canvas::Describe(Fields<Canvas>& f) {
  f.Field("mode", &Canvas::mode_).Field("sortOrder", &Canvas::sortOrder_).Field("faceCamera", &Canvas::faceCamera_)
      .Field("textScale", &Canvas::textScale_)
      .Field("keepSizeBeyond", &Canvas::keepSizeBeyond_);
}

}  // namespace rescue
