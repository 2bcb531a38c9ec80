#include <gtest/gtest.h>

#include "platform/backends/sdl_gl/FrameScene.h"
#include "platform/backends/sdl_gl/GlRenderer.h"
#include "platform/backends/sdl_gl/ShadowCasters.h"

using namespace rescue;
using namespace rescue::gl;

// The shadow pass draws only casters whose shadows can fall on what the view shows: above the
// receivers in view, under the light; not beside them, not below them, none when nothing in view
// is inside the shadow map's box.
TEST(ShadowCasters, OnlyThoseWhoseShadowsFallOnWhatTheViewShows) {
  FrameScene scene;
  scene.cameraPosition = {0, 10, -10};
  scene.cameraRotation = Quat::Euler(45, 0, 0);
  scene.lightDirection = {0, -1, 0};
  const Mat4 view = CameraViewProjection(scene), light = ShadowViewProjection(scene, kShadowMapSize);
  const Vec3 groundLo{-3, -0.5f, 5}, groundHi{3, 0, 15};  // a patch of ground in the middle of the view
  const auto volume = ShadowCasterVolume(view, light, groundLo, groundHi, kShadowMapSize);
  ASSERT_TRUE(volume.has_value());
  const std::array<Vec3, 3> axes{Vec3::Right(), Vec3::Up(), Vec3::Forward()};
  struct Case { const char* name; Vec3 at; bool casts; };
  const Case cases[] = {
      {"just above the ground", {0, 2, 10}, true},
      {"high above it", {2.5f, 40, 6}, true},
      {"over its edge from beside", {3.3f, 1, 10}, true},
      {"a few texels beside it", {4.2f, 1, 10}, false},
      {"beside the view, inside the map", {20, 1, 10}, false},
      {"under the ground", {0, -3, 10}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(volume->Intersects(c.at, axes, {0.5f, 0.5f, 0.5f}), c.casts) << c.name;
  EXPECT_FALSE(ShadowCasterVolume(view, light, {200, 0, 200}, {201, 1, 201}, kShadowMapSize).has_value())
      << "receivers outside the shadow map's box read no shadow";
}
