/*
 * Turns a pose and a look into the coloured, placed shapes of a humanoid. A fixed table gives each
 * bone's parent, rest pivot and shape; BoneMatrices walks it once to chain the world matrices,
 * from which BuildRig places the shapes and BonePivotWorld reads a joint. The table's order must
 * match the Bone enum, because one index serves the table, the pose's rotations and the matrices.
 */
#include "platform/backends/sdl_gl/Rig.h"

#include <array>

namespace rescue::gl {
namespace {

enum class Paint { Body, Skin, Legs, Shoes, Weapon };

struct BoneDef {
  Bone bone;
  int parent;        // index into the table, -1 for the hips
  // Pivots add up along the chain: at rest a foot's is at height 0.95 - 0.05 - 0.43 - 0.42 = 0.05.
  Vec3 pivot;        // at rest, in the parent's frame
  Shape shape;
  Vec3 centre;       // of the shape, in the bone's frame
  Vec3 size;         // scale of the generated shape
  Paint paint;
};

// Limbs are unit cylinders scaled to their thickness and length.
const std::array<BoneDef, kBoneCount> kBones = {{
    {Bone::Hips, -1, {0, 0.95f, 0}, Shape::Box, {0, 0, 0}, {0.34f, 0.16f, 0.2f}, Paint::Legs},
    {Bone::Torso, 0, {0, 0.06f, 0}, Shape::Box, {0, 0.26f, 0}, {0.4f, 0.5f, 0.24f}, Paint::Body},
    {Bone::Head, 1, {0, 0.52f, 0}, Shape::Sphere, {0, 0.17f, 0}, {0.32f, 0.32f, 0.32f}, Paint::Skin},
    {Bone::UpperArmL, 1, {-0.26f, 0.46f, 0}, Shape::Cylinder, {0, -0.15f, 0}, {0.11f, 0.3f, 0.11f}, Paint::Body},
    {Bone::LowerArmL, 3, {0, -0.3f, 0}, Shape::Cylinder, {0, -0.13f, 0}, {0.1f, 0.26f, 0.1f}, Paint::Skin},
    {Bone::HandL, 4, {0, -0.27f, 0}, Shape::Sphere, {0, -0.05f, 0}, {0.12f, 0.12f, 0.12f}, Paint::Skin},
    {Bone::UpperArmR, 1, {0.26f, 0.46f, 0}, Shape::Cylinder, {0, -0.15f, 0}, {0.11f, 0.3f, 0.11f}, Paint::Body},
    {Bone::LowerArmR, 6, {0, -0.3f, 0}, Shape::Cylinder, {0, -0.13f, 0}, {0.1f, 0.26f, 0.1f}, Paint::Skin},
    {Bone::HandR, 7, {0, -0.27f, 0}, Shape::Sphere, {0, -0.05f, 0}, {0.12f, 0.12f, 0.12f}, Paint::Skin},
    {Bone::UpperLegL, 0, {-0.1f, -0.05f, 0}, Shape::Cylinder, {0, -0.21f, 0}, {0.14f, 0.42f, 0.14f}, Paint::Legs},
    {Bone::LowerLegL, 9, {0, -0.43f, 0}, Shape::Cylinder, {0, -0.2f, 0}, {0.12f, 0.4f, 0.12f}, Paint::Legs},
    {Bone::FootL, 10, {0, -0.42f, 0}, Shape::Box, {0, -0.03f, 0.05f}, {0.12f, 0.08f, 0.24f}, Paint::Shoes},
    {Bone::UpperLegR, 0, {0.1f, -0.05f, 0}, Shape::Cylinder, {0, -0.21f, 0}, {0.14f, 0.42f, 0.14f}, Paint::Legs},
    {Bone::LowerLegR, 12, {0, -0.43f, 0}, Shape::Cylinder, {0, -0.2f, 0}, {0.12f, 0.4f, 0.12f}, Paint::Legs},
    {Bone::FootR, 13, {0, -0.42f, 0}, Shape::Box, {0, -0.03f, 0.05f}, {0.12f, 0.08f, 0.24f}, Paint::Shoes},
    {Bone::Weapon, 8, {0, -0.06f, 0}, Shape::Box, {0, 0, 0.33f}, {0.05f, 0.06f, 0.72f}, Paint::Weapon},
}};

Color PaintOf(const RigLook& look, Paint p) {
  switch (p) {
    case Paint::Body: return look.body;
    case Paint::Skin: return look.skin;
    case Paint::Legs: return look.legs;
    case Paint::Shoes: return look.shoes;
    case Paint::Weapon: return look.weapon;
  }
  return look.body;
}

void BoneMatrices(const RigPose& pose, const RigLook& look, const Mat4& objectToWorld, std::array<Mat4, kBoneCount>& m) {
  // The size is applied inside the object's matrix, so the rig grows about the object's origin,
  // and pivots and root motion scale with it.
  Mat4 root = objectToWorld * Mat4::Scaling(Vec3::One() * look.size);
  for (int i = 0; i < kBoneCount; ++i) {
    const BoneDef& d = kBones[i];
    // Only the hips take the root offset; the other bones inherit it through their parents.
    Vec3 pivot = d.parent < 0 ? d.pivot + pose.rootOffset : d.pivot;
    Mat4 local = Mat4::Translation(pivot) * Mat4::Rotation(pose.rotation[i]);
    // Needs the parent's matrix to be finished, so a parent must come earlier in the table than
    // its children.
    m[i] = (d.parent < 0 ? root : m[d.parent]) * local;
  }
}

}  // namespace

RigLook RigLook::FromColor(Color body, bool weapon, float size) {
  RigLook l;
  l.body = body;
  // The added constants keep the legs off pure black: a black body gives (0.05, 0.05, 0.08).
  l.legs = {body.r * 0.45f + 0.05f, body.g * 0.45f + 0.05f, body.b * 0.45f + 0.08f, 1};
  l.hasWeapon = weapon;
  // A size of zero or below would collapse or mirror the rig, so it falls back to 1.
  l.size = size > 0 ? size : 1;
  return l;
}

// Appends to `out` without clearing it: 15 body parts and 2 eyes, plus the weapon if the look has
// one.
void BuildRig(const RigPose& pose, const RigLook& look, const Mat4& objectToWorld, std::vector<RigPart>& out) {
  std::array<Mat4, kBoneCount> m;
  BoneMatrices(pose, look, objectToWorld, m);
  for (int i = 0; i < kBoneCount; ++i) {
    const BoneDef& d = kBones[i];
    if (d.bone == Bone::Weapon && !look.hasWeapon) continue;
    // The shape is scaled first, then moved to its centre, then placed by the bone. The scale
    // stays out of m[i], so child bones are not stretched by it.
    out.push_back({d.shape, m[i] * Mat4::Translation(d.centre) * Mat4::Scaling(d.size), PaintOf(look, d.paint)});
  }
  // Eyes show which way the character faces.
  const Mat4& head = m[static_cast<int>(Bone::Head)];
  for (float side : {-0.065f, 0.065f})
    out.push_back({Shape::Box, head * Mat4::Translation({side, 0.2f, 0.14f}) * Mat4::Scaling({0.045f, 0.055f, 0.03f}),
                   Color{0.08f, 0.08f, 0.12f, 1}});
}

Vec3 BonePivotWorld(const RigPose& pose, const RigLook& look, const Mat4& objectToWorld, Bone bone) {
  std::array<Mat4, kBoneCount> m;
  BoneMatrices(pose, look, objectToWorld, m);
  // A bone's pivot is the origin of its frame, so its world position is the matrix's translation
  // column. This works for the weapon bone even when the look has no weapon.
  const Mat4& b = m[static_cast<int>(bone)];
  return {b.at(0, 3), b.at(1, 3), b.at(2, 3)};
}

}  // namespace rescue::gl
