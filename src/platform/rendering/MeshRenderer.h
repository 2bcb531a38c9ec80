#pragma once
#include <array>
#include <cstdint>

#include "platform/core/Color.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"
#include "platform/fields/Fields.h"

namespace rescue {

class RenderService;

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
  uint64_t shape = 0;  // changes whenever the axes or extents are worked out anew
};

// Draws a generated mesh in one colour. Its visibility to the main camera is kept by the render
// service, which hears from the renderer whenever its bounds or its being shown can change; its
// object's components hear OnVisible/OnInvisible when the visibility changes.
class MeshRenderer : public Component, private TransformWatcher {
 public:
  static void Describe(Fields<MeshRenderer>& f);

  Color color = Color::White();
  // Share of white mixed into every colour it is drawn with, 0..1: a hit flash.
  float flash = 0;

  MeshKind mesh() const { return mesh_; }
  void SetMesh(MeshKind mesh);
  // Box: width, height, depth. Sphere: diameter (x). Capsule, Cylinder, Cone: diameter (x) and height
  // (y). Plane: width (x) and depth (z). Rig: the character's height (y) and width (x), standing on the origin.
  Vec3 size() const { return size_; }
  void SetSize(Vec3 size);

  LocalBounds localBounds() const;
  // Cached: worked out again only when the transform, mesh or size changed.
  const WorldBox& worldBounds() const;
  bool isVisible() const { return visible_; }

  void OnCreate() override;
  void OnShown() override { Changed(); }
  void OnHidden() override { Changed(); }
  void OnEnabledChanged() override { Changed(); }
  void OnDestroyed() override;

 private:
  friend class RenderService;
  void WorldPoseStale() override { Changed(); }
  void Changed();

  MeshKind mesh_ = MeshKind::Box;
  Vec3 size_{1, 1, 1};
  bool visible_ = false;
  bool registered_ = false;
  RenderService* service_ = nullptr;  // the one it is kept by, while it is
  uint32_t entry_ = 0;                // its place there
  mutable WorldBox box_;
  mutable uint64_t boxVersion_ = 0;  // the transform's version the box was worked out at
  mutable bool boxStale_ = true;     // mesh or size changed since
  mutable Quat boxRotation_;         // the world rotation and scale the box's axes and extents are of
  mutable Vec3 boxScale_;
  mutable Vec3 boxOffset_;           // from the transform's position to the box's centre
};

}  // namespace rescue
