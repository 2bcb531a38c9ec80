/*
 * Runs a tour of the main camera past this object's children. The first frame collects the active
 * children, lays them out in a row and puts the camera at the first stop; after that each frame
 * advances one timer that drives both the glide and the change of stop. GoTo only records where a
 * glide starts and ends, and OnFrame moves the camera between the two.
 */
#include "platform/cameras/CameraTour.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/rendering/Camera.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/scene/Clock.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/widgets/TextLabel.h"

namespace rescue {

DrawnBounds BoundsOfDrawn(const SceneObject& root) {
  DrawnBounds out;
  for (const MeshRenderer* r : root.GetAllInChildren<MeshRenderer>()) {
    if (!r->enabled()) continue;
    const LocalBounds b = r->localBounds();
    // The low three bits of i choose the sides: 5 is +x, -y, +z. All eight corners are transformed
    // because a turned object's world box cannot be had from two of them.
    for (int i = 0; i < 8; ++i) {
      const Vec3 corner{b.center.x + (i & 1 ? b.extents.x : -b.extents.x), b.center.y + (i & 2 ? b.extents.y : -b.extents.y),
                        b.center.z + (i & 4 ? b.extents.z : -b.extents.z)};
      const Vec3 p = r->transform().TransformPoint(corner);
      // The first corner seeds both ends, so the box never includes a point that was not drawn.
      if (out.empty) {
        out.min = out.max = p;
        out.empty = false;
      }
      out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y), std::min(out.min.z, p.z)};
      out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y), std::max(out.max.z, p.z)};
    }
  }
  return out;
}

void CameraTour::Framing(const Camera& camera, const DrawnBounds& bounds, Vec3 viewDirection, float margin,
                         Vec3& position, Quat& rotation) {
  const Vec3 centre = bounds.center();
  // Half the box's diagonal, with a floor so a tiny object does not pull the camera onto itself. A
  // 2 x 4 x 4 box has diagonal 6, so radius 3, or 3.3 with margin 1.1; at a 60 degree view and
  // aspect 1 the distance is 3.3 / sin 30 = 6.6.
  const float radius = std::max(0.25f, (bounds.max - bounds.min).Magnitude() * 0.5f) * std::max(1.0f, margin);
  const float halfV = std::clamp(camera.fieldOfView, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180.0f;
  const float halfH = std::atan(std::tan(halfV) * std::max(camera.aspect, 1e-3f));
  // The sphere around the box fits inside the narrower of the two angles of view.
  const float distance = radius / std::sin(std::min(halfV, halfH));
  // A direction too short to normalize gives way to a fixed one, already of length 1 so the
  // distance still holds.
  const Vec3 dir = viewDirection.SqrMagnitude() > 1e-8f ? viewDirection.Normalized() : Vec3{0, 0.6f, -0.8f};
  position = centre + dir * distance;
  rotation = Quat::LookRotation(centre - position, Vec3::Up());
}

// x runs along the row from this object's position: the first object is centred there, later ones
// half their width past the gap. Widths 2 and 4 with gap 4 give centres 0 and 1 + 4 + 2 = 7.
// Heights are left alone.
void CameraTour::LayOut() {
  float x = transform().position().x;
  bool first = true;
  for (const Ref<SceneObject>& o : stops_) {
    DrawnBounds b = BoundsOfDrawn(*o);
    // An object that draws nothing takes no room in the row but remains a stop.
    if (b.empty) continue;
    Transform& t = o->transform();
    const float halfWidth = (b.max.x - b.min.x) * 0.5f;
    if (!first) x += halfWidth;
    // Moves the object so the centre of what it draws stands on the row's line.
    const Vec3 shift{x - b.center().x, 0, transform().position().z - b.center().z};
    t.SetPosition(t.position() + shift);
    x += halfWidth + gap;
    first = false;
  }
}

void CameraTour::OnFirstFrame() {
  stops_.clear();
  for (int i = 0; i < transform().childCount(); ++i) {
    SceneObject& child = transform().GetChild(i)->object();
    if (child.activeSelf()) stops_.push_back(Ref<SceneObject>(&child));
  }
  LayOut();
  Camera* cam = Camera::main(world());
  if (!cam || stops_.empty()) return;
  fromPosition_ = cam->transform().position();
  fromRotation_ = cam->transform().rotation();
  GoTo(0);
  // Must follow GoTo, which sets the timer to 0; otherwise the next frame would pull the camera
  // back to its old place and glide from there.
  elapsed_ = glideSeconds;  // the first stop is seen at once
  cam->transform().SetPositionAndRotation(toPosition_, toRotation_);
}

void CameraTour::GoTo(int stop) {
  Camera* cam = Camera::main(world());
  if (!cam) return;
  stop_ = stop;
  elapsed_ = 0;
  // Starting from the camera's present pose means a glide cut short by the next stop goes on
  // without a jump.
  fromPosition_ = cam->transform().position();
  fromRotation_ = cam->transform().rotation();
  SceneObject& o = *stops_[stop];
  Framing(*cam, BoundsOfDrawn(o), viewDirection, margin, toPosition_, toRotation_);
  if (nameLabel)
    nameLabel->SetText(o.name() + "  (" + std::to_string(stop + 1) + " / " + std::to_string(stops_.size()) + ")");
}

void CameraTour::OnFrame() {
  Camera* cam = Camera::main(world());
  if (!cam || stops_.empty()) return;
  elapsed_ += clock().deltaTime();
  // The glide counts toward the stop's time: 2.5 s with a 0.6 s glide leaves 1.9 s of standing
  // still.
  if (elapsed_ >= secondsPerStop) {
    GoTo((stop_ + 1) % static_cast<int>(stops_.size()));
    return;
  }
  float k = glideSeconds > 0 ? std::min(1.0f, elapsed_ / glideSeconds) : 1.0f;
  // Eases the start and end of the glide: 0.15 s into 0.6 s is k = 0.25, which becomes 0.156.
  k = k * k * (3 - 2 * k);
  cam->transform().SetPositionAndRotation(fromPosition_ + (toPosition_ - fromPosition_) * k,
                                          Quat::Slerp(fromRotation_, toRotation_, k));
}

void CameraTour::Describe(Fields<CameraTour>& f) {
  f.Field("secondsPerStop", &CameraTour::secondsPerStop)
      .Field("glideSeconds", &CameraTour::glideSeconds)
      .Field("gap", &CameraTour::gap)
      .Field("viewDirection", &CameraTour::viewDirection)
      .Field("margin", &CameraTour::margin)
      .Field("nameLabel", &CameraTour::nameLabel)
      .ReadOnly("stop", &CameraTour::stop)
      .ReadOnly("stopCount", &CameraTour::stopCount);
}

}  // namespace rescue
