/*
 * Builds transform and projection matrices and applies them to column vectors, so in a product the
 * right-hand matrix acts first. A fresh Mat4 is the identity, and the builders overwrite the cells
 * they need. Both projections look down -z and map depth to -1..1.
 */
#include "platform/core/Mat4.h"

#include <cmath>
#include <numbers>

namespace rescue {

Mat4 Mat4::Translation(Vec3 t) {
  Mat4 r;
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

Mat4 Mat4::Scaling(Vec3 s) {
  Mat4 r;
  r.at(0, 0) = s.x;
  r.at(1, 1) = s.y;
  r.at(2, 2) = s.z;
  return r;
}

Mat4 Mat4::Rotation(Quat q) {
  // Columns are the images of the basis vectors, so the matrix agrees with Quat * Vec3.
  Vec3 cx = q * Vec3::Right(), cy = q * Vec3::Up(), cz = q * Vec3::Forward();
  Mat4 r;
  for (int i = 0; i < 3; ++i) {
    r.at(i, 0) = cx[i];
    r.at(i, 1) = cy[i];
    r.at(i, 2) = cz[i];
  }
  return r;
}

Mat4 Mat4::Trs(Vec3 t, Quat q, Vec3 s) {
  Mat4 r = Rotation(q);
  // Scaling the columns of the rotation equals multiplying by a scale matrix on the right, without
  // the full product.
  for (int i = 0; i < 3; ++i) {
    r.at(i, 0) *= s.x;
    r.at(i, 1) *= s.y;
    r.at(i, 2) *= s.z;
  }
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
  // Cotangent of half the angle: degrees * pi / 360 is that half in radians, so 90 degrees gives f
  // = 1.
  float f = 1.0f / std::tan(fovYDegrees * std::numbers::pi_v<float> / 360.0f);
  Mat4 r;
  // The identity's 1 at (3, 3) must go, or w would come out as 1 - z instead of -z.
  r.m.fill(0);
  r.at(0, 0) = f / aspect;
  r.at(1, 1) = f;
  r.at(2, 2) = (farZ + nearZ) / (nearZ - farZ);
  // After the divide by w, z = -nearZ lands on -1 and z = -farZ on 1.
  r.at(2, 3) = 2 * farZ * nearZ / (nearZ - farZ);
  r.at(3, 2) = -1;
  return r;
}

Mat4 Mat4::Orthographic(float l, float rt, float b, float t, float n, float f) {
  Mat4 r;
  r.at(0, 0) = 2 / (rt - l);
  r.at(1, 1) = 2 / (t - b);
  r.at(2, 2) = -2 / (f - n);
  r.at(0, 3) = -(rt + l) / (rt - l);
  r.at(1, 3) = -(t + b) / (t - b);
  r.at(2, 3) = -(f + n) / (f - n);
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, col);
      r.at(row, col) = s;
    }
  return r;
}

void Mat4::TransformPoint4(const float in[4], float out[4]) const {
  for (int row = 0; row < 4; ++row)
    out[row] = at(row, 0) * in[0] + at(row, 1) * in[1] + at(row, 2) * in[2] + at(row, 3) * in[3];
}

Vec3 Mat4::TransformPoint(Vec3 p) const {
  float in[4] = {p.x, p.y, p.z, 1}, out[4];
  TransformPoint4(in, out);
  // A w of almost 0, as for a point in the camera plane under Perspective, is left undivided.
  float w = std::abs(out[3]) > 1e-12f ? out[3] : 1.0f;
  return {out[0] / w, out[1] / w, out[2] / w};
}

Vec3 Mat4::TransformVector(Vec3 v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
          at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Mat4 Mat4::RigidInverse() const {
  Mat4 r;
  // The transpose undoes a pure rotation; with scale in the matrix it would not.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.at(i, j) = at(j, i);
  Vec3 t{at(0, 3), at(1, 3), at(2, 3)};
  // The offset has to be turned back too, so the new translation is -(transpose * t).
  Vec3 it = r.TransformVector(t);
  r.at(0, 3) = -it.x;
  r.at(1, 3) = -it.y;
  r.at(2, 3) = -it.z;
  return r;
}

}  // namespace rescue
