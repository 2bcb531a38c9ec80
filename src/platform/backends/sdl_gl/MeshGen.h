#pragma once
#include <vector>

#include "platform/core/Vec3.h"

namespace rescue::gl {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
};

// Low-poly shapes with one normal per face (flat shading), as plain triangle lists in world
// numbers, outward faces counter-clockwise. Each fills the unit box centred on the origin (box,
// sphere 1 across, cylinder and cone 1 tall and 1 across, plane 1 x 1 facing up), so a renderer's
// size is its scale. Capsules are drawn as a cylinder between two spheres so their ends stay round
// at any length. Quad is the billboard square in x/y facing -z.
enum class Shape { Box, Sphere, Cylinder, Cone, Plane, Quad };
inline constexpr int kShapeCount = 6;

std::vector<MeshVertex> GenerateShape(Shape shape);

}  // namespace rescue::gl
