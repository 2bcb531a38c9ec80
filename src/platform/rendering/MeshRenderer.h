#pragma once
#include <array>
#include <cstdint>

#include "platform/core/Color.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/fields/Fields.h"

namespace rescue {

// The generated meshes a renderer can draw. Rig is the character rig, posed by the object's animator.
enum class MeshKind { Box, Sphere, Capsule, Cylinder, Cone, Plane, Rig };
RESCUE_ENUM_NAMES(MeshKind, {MeshKind::Box, "Box"}, {MeshKind::Sphere, "Sphere"}, {MeshKind::Capsule, "Capsule"},
                  {MeshKind::Cylinder, "Cylinder"}, {MeshKind::Cone, "Cone"}, {MeshKind::Plane, "Plane"},
                  {MeshKind::Rig, "Rig"})

// Local bounds of a renderer: a box around `center` with half extents `extents`.
struct LocalBounds {
  Vec3 center;
  Vec3 extents;
};

// A renderer's bounds in the world: its local box turned and scaled with its transform, plus the
// axis-aligned box around that. `stamp` changes whenever the bounds are worked out anew.
struct WorldBox {
  Vec3 center;
  std::array<Vec3, 3> axes;  // unit axes of the turned box
  Vec3 halfExtents;          // along those axes
  Vec3 aabbHalfExtents;      // of the axis-aligned box around it, centred on `center`
  uint64_t stamp = 0;
};

// Draws a generated mesh in one colour. Its visibility to the main camera is worked out every frame,
// and its object's components hear OnVisible/OnInvisible when it changes.
class MeshRenderer : public Component {
 public:
  static void Describe(Fields<MeshRenderer>& f);

  MeshKind mesh = MeshKind::Box;
  Color color = Color::White();
  // Box: width, height, depth. Sphere: diameter (x). Capsule, Cylinder, Cone: diameter (x) and height
  // (y). Plane: width (x) and depth (z). Rig: the character's height (y) and width (x), standing on the origin.
  Vec3 size{1, 1, 1};
  // Share of white mixed into every colour it is drawn with, 0..1: a hit flash.
  float flash = 0;

  LocalBounds localBounds() const;
  // Cached: worked out again only when the transform, mesh or size changed.
  const WorldBox& worldBounds() const;
  bool isVisible() const { return visible_; }

  void OnCreate() override;

 private:
  friend class RenderService;
  bool visible_ = false;
  bool registered_ = false;
  mutable WorldBox box_;
  mutable uint64_t boxVersion_ = 0;  // the transform's version the box was worked out at
  mutable MeshKind boxMesh_ = MeshKind::Box;
  mutable Vec3 boxSize_{};
};

}  // namespace rescue
