/*
 * Builds the basic shapes as triangle lists with one normal per face. GenerateShape picks a shape
 * and calls the quad, lathe and disc helpers, which all end in AddTriangle, where the vertices are
 * appended. Winding is settled there too: callers pass a point on the inner side of the surface,
 * and the face is turned away from it.
 */
#include "platform/backends/sdl_gl/MeshGen.h"

#include <cmath>
#include <numbers>

namespace rescue::gl {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Adds a triangle facing away from `inside` with its face normal.
void AddTriangle(std::vector<MeshVertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 inside) {
  // The cross product's length is twice the triangle's area, so this drops slivers too thin to
  // give a reliable normal.
  Vec3 n = Cross(b - a, c - a);
  if (n.SqrMagnitude() < 1e-14f) return;
  Vec3 centre = (a + b + c) / 3.0f;
  // A negative dot means the face looks toward `inside`. Swapping b and c reverses the winding,
  // and negating n keeps the normal in step.
  if (Dot(n, centre - inside) < 0) {
    std::swap(b, c);
    n = -n;
  }
  n = n.Normalized();
  out.push_back({a, n});
  out.push_back({b, n});
  out.push_back({c, n});
}

// Corners must go around the edge, as the split runs along a-c.
void AddQuad(std::vector<MeshVertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside) {
  AddTriangle(out, a, b, c, inside);
  AddTriangle(out, a, c, d, inside);
}

// A surface of revolution around y from a profile of (radius, height) rings; the inside point of
// each band is on the axis at the band's height so every face points outward.
void AddLathe(std::vector<MeshVertex>& out, const std::vector<std::pair<float, float>>& profile, int segments) {
  for (size_t ring = 0; ring + 1 < profile.size(); ++ring) {
    auto [r0, y0] = profile[ring];
    auto [r1, y1] = profile[ring + 1];
    Vec3 inside{0, (y0 + y1) * 0.5f, 0};
    for (int s = 0; s < segments; ++s) {
      float a0 = 2 * kPi * s / segments, a1 = 2 * kPi * (s + 1) / segments;
      Vec3 p00{r0 * std::cos(a0), y0, r0 * std::sin(a0)};
      Vec3 p01{r0 * std::cos(a1), y0, r0 * std::sin(a1)};
      Vec3 p10{r1 * std::cos(a0), y1, r1 * std::sin(a0)};
      Vec3 p11{r1 * std::cos(a1), y1, r1 * std::sin(a1)};
      // A ring of almost no radius is a point, so one triangle per segment closes the band. The
      // sphere's poles need the tolerance, because the float cosine at 90 degrees is not exactly
      // zero.
      if (r0 < 1e-6f) AddTriangle(out, p00, p10, p11, inside);
      else if (r1 < 1e-6f) AddTriangle(out, p00, p01, p10, inside);
      else AddQuad(out, p00, p01, p11, p10, inside);
    }
  }
}

// `inside` must lie off the disc's plane; within it the dot product in AddTriangle is 0 and
// nothing gets turned.
void AddDisc(std::vector<MeshVertex>& out, float radius, float y, int segments, Vec3 inside) {
  Vec3 centre{0, y, 0};
  for (int s = 0; s < segments; ++s) {
    float a0 = 2 * kPi * s / segments, a1 = 2 * kPi * (s + 1) / segments;
    AddTriangle(out, centre, {radius * std::cos(a0), y, radius * std::sin(a0)},
                {radius * std::cos(a1), y, radius * std::sin(a1)}, inside);
  }
}

std::vector<std::pair<float, float>> SphereProfile(float radius, float centreY, int rings) {
  std::vector<std::pair<float, float>> p;
  for (int i = 0; i <= rings; ++i) {
    float phi = -kPi / 2 + kPi * i / rings;
    p.push_back({radius * std::cos(phi), centreY + radius * std::sin(phi)});
  }
  return p;
}

}  // namespace

std::vector<MeshVertex> GenerateShape(Shape shape) {
  std::vector<MeshVertex> out;
  switch (shape) {
    case Shape::Box: {
      Vec3 c[8];
      // Bits 0, 1 and 2 of i choose the side in x, y and z: i = 5 gives (0.5, -0.5, 0.5).
      for (int i = 0; i < 8; ++i) c[i] = {(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f};
      Vec3 o{};
      AddQuad(out, c[0], c[1], c[3], c[2], o);  // -z
      AddQuad(out, c[4], c[5], c[7], c[6], o);  // +z
      AddQuad(out, c[0], c[1], c[5], c[4], o);  // -y
      AddQuad(out, c[2], c[3], c[7], c[6], o);  // +y
      AddQuad(out, c[0], c[2], c[6], c[4], o);  // -x
      AddQuad(out, c[1], c[3], c[7], c[5], o);  // +x
      break;
    }
    case Shape::Sphere: AddLathe(out, SphereProfile(0.5f, 0, 6), 10); break;
    case Shape::Cylinder:
      AddLathe(out, {{0.5f, -0.5f}, {0.5f, 0.5f}}, 10);
      AddDisc(out, 0.5f, -0.5f, 10, {0, 0, 0});
      AddDisc(out, 0.5f, 0.5f, 10, {0, 0, 0});
      break;
    case Shape::Cone:
      AddLathe(out, {{0.5f, -0.5f}, {0, 0.5f}}, 12);
      AddDisc(out, 0.5f, -0.5f, 12, {0, 0, 0});
      break;
    case Shape::Plane:
      AddQuad(out, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, -1, 0});
      break;
    case Shape::Quad:
      // Unit square in x/y facing -z (toward a camera looking down +z), for billboards.
      AddQuad(out, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, 1});
      break;
  }
  return out;
}

}  // namespace rescue::gl
