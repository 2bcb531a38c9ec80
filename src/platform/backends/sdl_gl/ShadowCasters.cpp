#include "platform/backends/sdl_gl/ShadowCasters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/backends/sdl_gl/GlMath.h"

namespace rescue::gl {
namespace {

struct PlaneD {
  double n[3];
  double d;
  double Distance(const double p[3]) const { return n[0] * p[0] + n[1] * p[1] + n[2] * p[2] + d; }
};

PlaneD ToDouble(const Plane& p) { return {{p.normal.x, p.normal.y, p.normal.z}, p.d}; }

// The corners of a bounded intersection of half-spaces: every point where three planes meet that
// lies inside all of them. A few dozen planes at most, so every triple is tried.
std::vector<std::array<double, 3>> Corners(const std::vector<PlaneD>& planes) {
  std::vector<std::array<double, 3>> out;
  const size_t n = planes.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      for (size_t k = j + 1; k < n; ++k) {
        const double* a = planes[i].n;
        const double* b = planes[j].n;
        const double* c = planes[k].n;
        // Cramer's rule on a · p = -d for the three planes.
        const double bc[3] = {b[1] * c[2] - b[2] * c[1], b[2] * c[0] - b[0] * c[2], b[0] * c[1] - b[1] * c[0]};
        const double det = a[0] * bc[0] + a[1] * bc[1] + a[2] * bc[2];
        if (std::abs(det) < 1e-9) continue;
        const double ca[3] = {c[1] * a[2] - c[2] * a[1], c[2] * a[0] - c[0] * a[2], c[0] * a[1] - c[1] * a[0]};
        const double ab[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        const double da = -planes[i].d, db = -planes[j].d, dc = -planes[k].d;
        std::array<double, 3> p;
        for (int m = 0; m < 3; ++m) p[size_t(m)] = (da * bc[m] + db * ca[m] + dc * ab[m]) / det;
        bool inside = true;
        for (const PlaneD& q : planes)
          if (q.Distance(p.data()) < -1e-4 * (1 + std::abs(q.d))) {
            inside = false;
            break;
          }
        if (inside) out.push_back(p);
      }
  return out;
}

// The plane a · p + d >= 0 with a unit normal.
Plane Unit(double a0, double a1, double a2, double d) {
  const double len = std::sqrt(a0 * a0 + a1 * a1 + a2 * a2);
  if (len <= 0) return {};
  return {Vec3(float(a0 / len), float(a1 / len), float(a2 / len)), float(d / len)};
}

}  // namespace

std::optional<Frustum> ShadowCasterVolume(const Mat4& viewProjection, const Mat4& lightViewProjection, Vec3 receiversMin,
                                          Vec3 receiversMax, int shadowMapSize) {
  std::vector<PlaneD> planes;
  for (const Plane& p : ClipVolume(viewProjection, 0.05f).planes) planes.push_back(ToDouble(p));
  for (const Plane& p : ClipVolume(lightViewProjection, 0.05f).planes) planes.push_back(ToDouble(p));
  const double lo[3] = {receiversMin.x, receiversMin.y, receiversMin.z}, hi[3] = {receiversMax.x, receiversMax.y, receiversMax.z};
  for (int a = 0; a < 3; ++a) {
    PlaneD above{{0, 0, 0}, -lo[a] + 0.05}, below{{0, 0, 0}, hi[a] + 0.05};
    above.n[a] = 1;
    below.n[a] = -1;
    planes.push_back(above);
    planes.push_back(below);
  }
  const std::vector<std::array<double, 3>> corners = Corners(planes);
  if (corners.empty()) return std::nullopt;

  // The light's clip numbers are affine in the world point (an orthographic view): row r gives
  // coordinate r. Their bounds over the corners are the part of the map the view reads.
  const Mat4& m = lightViewProjection;
  auto clip = [&](int r, const std::array<double, 3>& p) {
    return double(m.at(r, 0)) * p[0] + double(m.at(r, 1)) * p[1] + double(m.at(r, 2)) * p[2] + double(m.at(r, 3));
  };
  double minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30, maxZ = -1e30;
  for (const auto& p : corners) {
    minX = std::min(minX, clip(0, p));
    maxX = std::max(maxX, clip(0, p));
    minY = std::min(minY, clip(1, p));
    maxY = std::max(maxY, clip(1, p));
    maxZ = std::max(maxZ, clip(2, p));
  }
  // The soft shadow's taps read a texel and a half around a point; four texels keep clear of it.
  const double texels = 4 * 2.0 / double(std::max(shadowMapSize, 1));
  minX -= texels, maxX += texels, minY -= texels, maxY += texels;
  maxZ += 0.01;
  auto row = [&](int r) { return std::array<double, 4>{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
  const auto x = row(0), y = row(1), z = row(2);
  Frustum out;
  out.planes[0] = Unit(x[0], x[1], x[2], x[3] - minX);     // x >= minX
  out.planes[1] = Unit(-x[0], -x[1], -x[2], maxX - x[3]);  // x <= maxX
  out.planes[2] = Unit(y[0], y[1], y[2], y[3] - minY);
  out.planes[3] = Unit(-y[0], -y[1], -y[2], maxY - y[3]);
  out.planes[4] = Unit(z[0], z[1], z[2], z[3] + 1 + 0.01);  // the map's near side
  out.planes[5] = Unit(-z[0], -z[1], -z[2], maxZ - z[3]);   // no farther from the light than the view reads
  return out;
}

}  // namespace rescue::gl
