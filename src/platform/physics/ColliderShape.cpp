/*
 * Builds world-space solids and answers bounds, distance and overlap questions about them. A
 * sphere is treated as a point with a radius and a capsule as a segment with a radius, so their
 * tests find the distance between the bare cores and compare it with the radii; two boxes use
 * separating axes instead. Overlaps() first orders the pair by kind, which leaves one routine for
 * each combination. The factories set up the fields these tests read, and the tests keep no state.
 */
#include "platform/physics/ColliderShape.h"

#include <algorithm>
#include <cmath>

namespace rescue {
namespace {

Vec3 Unit(int axis) { return axis == 0 ? Vec3::Right() : axis == 1 ? Vec3::Up() : Vec3::Forward(); }

float PointSegmentDistance(Vec3 p, Vec3 a, Vec3 b) {
  Vec3 ab = b - a;
  float len2 = ab.SqrMagnitude();
  // t is where p projects onto the segment, clamped to its ends; a zero-length segment takes t =
  // 0, which avoids dividing by zero.
  float t = len2 > 0 ? std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return Distance(p, a + ab * t);
}

// Closest points of two segments (the classic clamped solution, degenerate segments included).
float SegmentSegmentDistance(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2) {
  const float eps = 1e-12f;
  Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = d1.SqrMagnitude(), e = d2.SqrMagnitude(), f = Dot(d2, r);
  float s = 0, t = 0;
  // Both segments are points, so neither length may be used as a divisor.
  if (a <= eps && e <= eps) return Distance(p1, p2);
  if (a <= eps) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = Dot(d1, r);
    if (e <= eps) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = Dot(d1, d2);
      float denom = a * e - b * b;
      // For parallel segments denom is near zero and many pairs are equally close, so s starts at
      // 0 and t is worked out from it.
      s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      // The best t for this s. If it falls outside 0..1 it is pinned to that end and s must be
      // solved again, since the old s was best only for the unpinned t.
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  return Distance(p1 + d1 * s, p2 + d2 * t);
}

float PointBoxDistance(Vec3 p, const ColliderShape& box) {
  // In the box's own frame the box is axis-aligned, so clamping each coordinate gives its nearest
  // point. Rotation keeps lengths, so the distance holds in world space too.
  Vec3 local = box.rotation.Inverse() * (p - box.centre);
  Vec3 h = box.halfExtents;
  // A point inside is left unchanged and gives distance 0. std::clamp needs low <= high, so half
  // extents must not be negative.
  Vec3 clamped{std::clamp(local.x, -h.x, h.x), std::clamp(local.y, -h.y, h.y), std::clamp(local.z, -h.z, h.z)};
  return Distance(local, clamped);
}

// The distance from a point moving along a segment to a convex solid is convex in the segment
// parameter, so a ternary search finds its minimum to float precision.
float SegmentBoxDistance(Vec3 a, Vec3 b, const ColliderShape& box) {
  float lo = 0, hi = 1;
  auto at = [&](float t) { return PointBoxDistance(a + (b - a) * t, box); };
  // Each round keeps two thirds of the range, so about 40 reach 1e-7; the cap ends the loop even
  // if float rounding stops the range from shrinking.
  for (int i = 0; i < 80 && hi - lo > 1e-7f; ++i) {
    float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (at(m1) <= at(m2)) hi = m2;
    else lo = m1;
  }
  // The ends are tried as well, because the search only closes in on them and the midpoint would
  // miss them slightly.
  return std::min({at(0), at(1), at((lo + hi) * 0.5f)});
}

// Separating axes of two oriented boxes: 3 + 3 face normals and 9 edge cross products.
bool BoxesOverlap(const ColliderShape& a, const ColliderShape& b, float tolerance) {
  Vec3 ax[3], bx[3];
  for (int i = 0; i < 3; ++i) {
    ax[i] = a.rotation * Unit(i);
    bx[i] = b.rotation * Unit(i);
  }
  Vec3 d = b.centre - a.centre;
  auto separated = [&](Vec3 axis) {
    float len = axis.Magnitude();
    if (len < 1e-6f) return false;  // parallel edges: covered by the face axes
    // Unit length makes the projections true distances, so the tolerance is in world units on
    // every axis.
    axis = axis / len;
    float ra = 0, rb = 0;
    for (int i = 0; i < 3; ++i) {
      // A box's reach along the axis is the sum of its three half extents, each weighted by how
      // far its face normal leans that way.
      ra += std::fabs(Dot(ax[i], axis)) * a.halfExtents[i];
      rb += std::fabs(Dot(bx[i], axis)) * b.halfExtents[i];
    }
    // A gap exists when the centres lie further apart than both reaches: reaches 1 and 2 with
    // centres 3.5 apart leave 0.5.
    return std::fabs(Dot(d, axis)) > ra + rb + tolerance;
  };
  // One separating axis settles it, so the cheaper face normals go before the nine cross products.
  for (int i = 0; i < 3; ++i)
    if (separated(ax[i]) || separated(bx[i])) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (separated(Cross(ax[i], bx[j]))) return false;
  return true;
}

}  // namespace

ColliderShape ColliderShape::Box(Vec3 centre, Quat rotation, Vec3 halfExtents) {
  ColliderShape s;
  s.kind = Kind::Box;
  s.centre = centre;
  s.rotation = rotation;
  s.halfExtents = halfExtents;
  return s;
}

ColliderShape ColliderShape::Sphere(Vec3 centre, float radius) {
  ColliderShape s;
  s.kind = Kind::Sphere;
  s.centre = centre;
  s.radius = radius;
  s.halfExtents = {radius, radius, radius};
  return s;
}

ColliderShape ColliderShape::Capsule(Vec3 centre, Quat rotation, int axis, float radius, float halfSegment) {
  ColliderShape s;
  s.kind = Kind::Capsule;
  s.centre = centre;
  s.rotation = rotation;
  s.axis = std::clamp(axis, 0, 2);
  s.radius = radius;
  // A capsule no taller than its two caps has no inner segment and becomes a sphere: height 2 with
  // radius 1.5 gives 1 - 1.5, raised to 0.
  s.halfSegment = std::max(0.0f, halfSegment);
  s.halfExtents = {radius, radius, radius};
  // Along its axis the enclosing box also covers the segment: radius 0.5 and half segment 0.5
  // reach 1.
  s.halfExtents[s.axis] = radius + s.halfSegment;
  return s;
}

Vec3 ColliderShape::SegmentStart() const {
  if (kind != Kind::Capsule) return centre;
  return centre - rotation * (Unit(axis) * halfSegment);
}

Vec3 ColliderShape::SegmentEnd() const {
  if (kind != Kind::Capsule) return centre;
  return centre + rotation * (Unit(axis) * halfSegment);
}

Bounds ColliderShape::WorldBounds() const {
  switch (kind) {
    case Kind::Sphere: {
      Vec3 r{radius, radius, radius};
      return {centre - r, centre + r};
    }
    case Kind::Capsule: {
      Vec3 a = SegmentStart(), b = SegmentEnd();
      Vec3 r{radius, radius, radius};
      Vec3 lo{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
      Vec3 hi{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
      return {lo - r, hi + r};
    }
    case Kind::Box:
      break;
  }
  // Each rotated half axis adds its absolute part to every world axis. A cube of half extent 1
  // turned 45 degrees about y reaches 0.707 + 0.707 = 1.414 along x.
  Vec3 e;
  for (int i = 0; i < 3; ++i) {
    Vec3 a = rotation * Unit(i) * halfExtents[i];
    e.x += std::fabs(a.x);
    e.y += std::fabs(a.y);
    e.z += std::fabs(a.z);
  }
  return {centre - e, centre + e};
}

std::array<Vec3, 8> ColliderShape::Corners() const {
  std::array<Vec3, 8> out;
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i pick the sign of x, y and z: i = 5 is +x, -y, +z.
    Vec3 local{(i & 1) ? halfExtents.x : -halfExtents.x, (i & 2) ? halfExtents.y : -halfExtents.y,
               (i & 4) ? halfExtents.z : -halfExtents.z};
    out[i] = centre + rotation * local;
  }
  return out;
}

float ColliderShape::DistanceTo(Vec3 point) const {
  switch (kind) {
    // Inside, the centre distance is less than the radius; max turns that negative value into 0.
    case Kind::Sphere: return std::max(0.0f, Distance(point, centre) - radius);
    case Kind::Capsule: return std::max(0.0f, PointSegmentDistance(point, SegmentStart(), SegmentEnd()) - radius);
    case Kind::Box: return PointBoxDistance(point, *this);
  }
  return 0;
}

bool ColliderShape::Overlaps(const ColliderShape& other, float tolerance) const {
  const ColliderShape* a = this;
  const ColliderShape* b = &other;
  // Order the pair so that a sphere comes first, then a capsule.
  if (b->kind == Kind::Sphere ||
      (b->kind == Kind::Capsule && a->kind == Kind::Box))
    std::swap(a, b);
  // b may be of any kind here, since DistanceTo() handles all three.
  if (a->kind == Kind::Sphere) return b->DistanceTo(a->centre) <= a->radius + tolerance;
  if (a->kind == Kind::Capsule) {
    if (b->kind == Kind::Capsule)
      return SegmentSegmentDistance(a->SegmentStart(), a->SegmentEnd(), b->SegmentStart(), b->SegmentEnd()) <=
             a->radius + b->radius + tolerance;
    return SegmentBoxDistance(a->SegmentStart(), a->SegmentEnd(), *b) <= a->radius + tolerance;
  }
  return BoxesOverlap(*a, *b, tolerance);
}

}  // namespace rescue
