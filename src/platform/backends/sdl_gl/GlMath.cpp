#include "platform/backends/sdl_gl/GlMath.h"

#include <cmath>

namespace rescue::gl {

Mat4 GlViewFromWorld(Vec3 cameraPosition, Quat cameraRotation) {
  Mat4 cameraFromWorld = Mat4::Trs(cameraPosition, cameraRotation.Normalized(), Vec3::One()).RigidInverse();
  return Mat4::Scaling({1, 1, -1}) * cameraFromWorld;
}

Frustum ClipVolume(const Mat4& m, float margin) {
  // A point is drawn when -w <= x, y, z <= w: each side is the last row plus or minus another.
  auto row = [&](int r) { return std::array<float, 4>{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
  const std::array<float, 4> w = row(3);
  Frustum out;
  int i = 0;
  for (int r = 0; r < 3; ++r)
    for (float sign : {1.0f, -1.0f}) {
      const std::array<float, 4> a = row(r);
      Vec3 n{w[0] + sign * a[0], w[1] + sign * a[1], w[2] + sign * a[2]};
      float d = w[3] + sign * a[3];
      const float len = n.Magnitude();
      if (len > 0) {
        n = n / len;
        d = d / len + margin;
      }
      out.planes[size_t(i++)] = {n, d};
    }
  return out;
}

}  // namespace rescue::gl
