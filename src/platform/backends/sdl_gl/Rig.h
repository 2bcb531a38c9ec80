#pragma once
#include <vector>

#include "platform/backends/sdl_gl/GlMath.h"
#include "platform/backends/sdl_gl/MeshGen.h"
#include "platform/backends/sdl_gl/RigClip.h"
#include "platform/core/Color.h"

namespace rescue::gl {

// How one character looks: colours of its parts, an optional weapon, and its size (1 is about
// 1.85 m tall, feet on the object's origin, facing +z).
struct RigLook {
  Color body{0.2f, 0.45f, 0.95f};
  Color skin{0.98f, 0.78f, 0.6f};
  Color legs{0.22f, 0.22f, 0.3f};
  Color shoes{0.15f, 0.1f, 0.08f};
  Color weapon{0.8f, 0.82f, 0.88f};
  bool hasWeapon = false;
  float size = 1;

  // A look from one main colour: the body takes it, the legs a darker shade of it.
  static RigLook FromColor(Color body, bool weapon, float size);
};

struct RigPart {
  Shape shape;
  Mat4 model;
  Color color;
};

// How far past its bounds (MeshRenderer's box for a rig) a rig's parts may reach in any direction,
// per metre of its height: arms, weapon and the clips' root motion. Culling grows a rig's box by it.
inline constexpr float kRigReach = 1.25f;

// The parts of the humanoid in the given pose, placed by the object's world matrix.
void BuildRig(const RigPose& pose, const RigLook& look, const Mat4& objectToWorld, std::vector<RigPart>& out);
// World position of a bone's pivot (for tests and attachment points).
Vec3 BonePivotWorld(const RigPose& pose, const RigLook& look, const Mat4& objectToWorld, Bone bone);

}  // namespace rescue::gl
