#include "platform/backends/sdl_gl/GlMath.h"

namespace rescue::gl {

Mat4 GlViewFromWorld(Vec3 cameraPosition, Quat cameraRotation) {
  Mat4 cameraFromWorld = Mat4::Trs(cameraPosition, cameraRotation.Normalized(), Vec3::One()).RigidInverse();
  return Mat4::Scaling({1, 1, -1}) * cameraFromWorld;
}

}  // namespace rescue::gl
