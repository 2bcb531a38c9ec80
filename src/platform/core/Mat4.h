#pragma once
#include <array>

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

namespace rescue {

// Column-major 4x4 matrix, the layout OpenGL takes.
struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Mat4 Identity() { return {}; }
  static Mat4 Translation(Vec3 t);
  static Mat4 Scaling(Vec3 s);
  static Mat4 Rotation(Quat q);
  // translate * rotate * scale
  static Mat4 Trs(Vec3 t, Quat r, Vec3 s);
  static Mat4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
  static Mat4 Orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  Mat4 operator*(const Mat4& o) const;
  Vec3 TransformPoint(Vec3 p) const;   // w divided out
  Vec3 TransformVector(Vec3 v) const;  // no translation
  void TransformPoint4(const float in[4], float out[4]) const;
  Mat4 RigidInverse() const;  // for rotation + translation only
};

}  // namespace rescue
