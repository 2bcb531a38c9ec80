#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/backends/sdl_gl/GlMath.h"
#include "platform/backends/sdl_gl/MeshGen.h"
#include "platform/core/Random.h"

using namespace rescue;
using namespace rescue::gl;

namespace {

// Where a world point lands in normalized device coordinates for a camera.
Vec3 Ndc(Vec3 camPos, Quat camRot, Vec3 world) {
  Mat4 vp = Mat4::Perspective(60, 1, 0.5f, 100) * GlViewFromWorld(camPos, camRot);
  float in[4] = {world.x, world.y, world.z, 1}, out[4];
  vp.TransformPoint4(in, out);
  EXPECT_GT(out[3], 0) << "point is behind the camera";
  return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

}  // namespace

// The world is left-handed (x right, y up, z forward); OpenGL is right-handed. Whatever the camera's
// pose, a point ahead of it must be inside the view, right must stay right and up must stay up.
TEST(LeftHandedToGl, CameraRelativeDirectionsSurviveTheConversion) {
  struct Case { const char* name; Vec3 pos; Quat rot; };
  const Case cases[] = {
      {"identity", {0, 0, 0}, Quat::Identity()},
      {"turned right 90", {2, 1, -3}, Quat::Euler(0, 90, 0)},
      {"pitched down 30", {0, 5, -5}, Quat::Euler(30, 0, 0)},
      {"turned and rolled", {-1, 2, 4}, Quat::Euler(10, -135, 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vec3 fwd = c.rot * Vec3::Forward(), right = c.rot * Vec3::Right(), up = c.rot * Vec3::Up();
    Vec3 ahead = c.pos + fwd * 10;
    Vec3 centre = Ndc(c.pos, c.rot, ahead);
    EXPECT_NEAR(centre.x, 0, 1e-4);
    EXPECT_NEAR(centre.y, 0, 1e-4);
    EXPECT_GT(centre.z, -1);
    EXPECT_LT(centre.z, 1);
    EXPECT_GT(Ndc(c.pos, c.rot, ahead + right * 2).x, 0.1f);
    EXPECT_LT(Ndc(c.pos, c.rot, ahead - right * 2).x, -0.1f);
    EXPECT_GT(Ndc(c.pos, c.rot, ahead + up * 2).y, 0.1f);
    EXPECT_LT(Ndc(c.pos, c.rot, ahead - up * 2).y, -0.1f);
    // Farther along the view means deeper.
    EXPECT_GT(Ndc(c.pos, c.rot, c.pos + fwd * 50).z, centre.z);
  }
}

TEST(LeftHandedToGl, PointBehindTheCameraHasNegativeW) {
  Mat4 vp = Mat4::Perspective(60, 1, 0.5f, 100) * GlViewFromWorld({0, 0, 0}, Quat::Euler(0, 90, 0));
  float behind[4] = {-5, 0, 0, 1}, out[4];  // the camera looks along +x
  vp.TransformPoint4(behind, out);
  EXPECT_LT(out[3], 0);
}

// The mirror flips winding: every outward face, seen from outside, must come out clockwise on
// screen, which is what the renderer's front-face setting says.
TEST(LeftHandedToGl, OutwardFacesAreClockwiseOnScreen) {
  ASSERT_TRUE(kFrontFaceClockwise);
  Vec3 camPos{0.3f, 0.4f, -4};
  Quat camRot = Quat::LookRotation(Vec3{0, 0, 0} - camPos);
  for (Shape shape : {Shape::Box, Shape::Sphere, Shape::Cylinder, Shape::Cone}) {
    auto mesh = GenerateShape(shape);
    ASSERT_FALSE(mesh.empty());
    int facing = 0;
    for (size_t i = 0; i + 2 < mesh.size(); i += 3) {
      Vec3 a = mesh[i].position, b = mesh[i + 1].position, c = mesh[i + 2].position;
      Vec3 n = mesh[i].normal;
      if (Dot(n, camPos - a) <= 1e-3f) continue;  // faces away from the camera
      ++facing;
      Vec3 pa = Ndc(camPos, camRot, a), pb = Ndc(camPos, camRot, b), pc = Ndc(camPos, camRot, c);
      float area = (pb.x - pa.x) * (pc.y - pa.y) - (pc.x - pa.x) * (pb.y - pa.y);
      EXPECT_LT(area, 0) << "shape " << int(shape) << " triangle " << i / 3 << " is counter-clockwise";
    }
    EXPECT_GT(facing, 0);
  }
}

TEST(MeshGen, ShapesFillTheUnitBoxWithOutwardNormals) {
  for (Shape shape : {Shape::Box, Shape::Sphere, Shape::Cylinder, Shape::Cone, Shape::Plane}) {
    auto mesh = GenerateShape(shape);
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (auto& v : mesh) {
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], v.position[k]);
        hi[k] = std::max(hi[k], v.position[k]);
      }
      EXPECT_NEAR(v.normal.Magnitude(), 1, 1e-4);
      if (shape != Shape::Plane) {
        EXPECT_GE(Dot(v.normal, v.position), -1e-4f) << "inward face on shape " << int(shape);
      }
    }
    // Low-poly round shapes reach the box's sides only at their corners.
    EXPECT_NEAR(hi.x - lo.x, 1, 0.06) << int(shape);
    EXPECT_NEAR(hi.z - lo.z, 1, 0.06) << int(shape);
    EXPECT_NEAR(hi.y - lo.y, shape == Shape::Plane ? 0 : 1, 0.02) << int(shape);
  }
}

// The planes of a view-projection's clip box hold what it draws: points well inside the clip box are
// inside every plane, points well beyond one of its faces are outside, for a perspective and an
// orthographic view; the margin pushes every plane out by that many metres.
TEST(ClipVolume, HoldsWhatTheViewProjectionDraws) {
  const Vec3 eye{1, 2, -3};
  const Quat look = Quat::Euler(30, 20, 0);
  const Mat4 view = GlViewFromWorld(eye, look);
  struct Case { const char* name; Mat4 vp; };
  const Case cases[] = {
      {"perspective", Mat4::Perspective(60, 0.5f, 0.5f, 100) * view},
      {"orthographic", Mat4::Orthographic(-10, 10, -5, 5, 1, 50) * view},
  };
  Random rng(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Frustum f = ClipVolume(c.vp, 0), grown = ClipVolume(c.vp, 0.5f);
    int inside = 0, outside = 0;
    for (int i = 0; i < 4000; ++i) {
      const Vec3 p = eye + look * Vec3{rng.Range(-25.0f, 25.0f), rng.Range(-25.0f, 25.0f), rng.Range(-5.0f, 60.0f)};
      float in[4] = {p.x, p.y, p.z, 1}, clip[4];
      c.vp.TransformPoint4(in, clip);
      const float w = clip[3];
      float worst = -1e9f;  // how far past the clip box, in units of w; negative inside
      for (int a = 0; a < 3; ++a) worst = std::max(worst, (std::abs(clip[a]) - w) / std::abs(w));
      if (w > 0 && worst < -0.01f) {
        EXPECT_TRUE(f.Contains(p)) << p.x << " " << p.y << " " << p.z;
        ++inside;
      } else if (w > 0 && worst > 0.01f) {
        EXPECT_FALSE(f.Contains(p)) << p.x << " " << p.y << " " << p.z;
        ++outside;
      }
      for (size_t k = 0; k < 6; ++k) EXPECT_NEAR(grown.planes[k].Distance(p) - f.planes[k].Distance(p), 0.5f, 1e-3f);
    }
    EXPECT_GT(inside, 100);
    EXPECT_GT(outside, 100);
  }
}
