#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/backends/sdl_gl/FrameBuilder.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/rendering/Camera.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/rendering/RigAppearance.h"
#include "platform/scene/World.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/UiRect.h"
#include "support/TestWorld.h"

using namespace rescue;
using namespace rescue::gl;

namespace {

class FrameBuilderTest : public ::testing::Test {
 protected:
  FrameBuilderTest() {
    atlas.DrawBuiltinSprites();
    WorldConfig config;
    config.assets = RESCUE_SOURCE_ASSETS;
    world = std::make_unique<test::TestWorld>(config);
    (void)clips.LoadFolder(std::filesystem::path(RESCUE_SOURCE_ASSETS) / "animations");
  }
  MeshRenderer& Mesh(MeshKind kind, Vec3 size, Vec3 pos = {}) {
    SceneObject& o = world->Create("mesh");
    o.transform().SetPosition(pos);
    MeshRenderer& r = o.Add<MeshRenderer>();
    r.SetMesh(kind);
    r.SetSize(size);
    return r;
  }
  FrameScene Build() {
    world->Tick(1.0f / 60.0f);
    FrameScene scene;
    FrameBuilder(atlas, nullptr, clips).Build(*world, scene);
    return scene;
  }
  Atlas atlas{1024};
  RigClipLibrary clips;
  std::unique_ptr<World> world;
};

// World-space corners of a unit shape drawn with an instance's model matrix.
Vec3 Corner(const MeshInstance& m, Vec3 unit) { return m.model.TransformPoint(unit); }

}  // namespace

TEST_F(FrameBuilderTest, MeshesTakeTheirSizeColourAndPlace) {
  SceneObject& cam = world->Create("cam");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 2, -8});
  cam.Add<Camera>().fieldOfView = 40;
  MeshRenderer& box = Mesh(MeshKind::Box, {2, 1, 3}, {0.5f, 0, 0});
  box.color = Color::Red();
  Mesh(MeshKind::Capsule, {1, 3, 1}, {0, 1.5f, 0});
  MeshRenderer& hidden = Mesh(MeshKind::Sphere, {1, 1, 1});
  hidden.SetEnabled(false);

  FrameScene s = Build();
  EXPECT_EQ(s.cameraPosition, Vec3(0, 2, -8));
  EXPECT_EQ(s.fieldOfView, 40);
  ASSERT_EQ(s.meshes.size(), 4u);  // the box, and the capsule as a cylinder between two spheres
  EXPECT_EQ(s.meshes[0].shape, Shape::Box);
  EXPECT_EQ(s.meshes[0].color, Color::Red());
  Vec3 far = Corner(s.meshes[0], {0.5f, 0.5f, 0.5f});
  EXPECT_NEAR(far.x, 1.5f, 1e-4);
  EXPECT_NEAR(far.y, 0.5f, 1e-4);
  EXPECT_NEAR(far.z, 1.5f, 1e-4);
  // The capsule spans its height: top of the upper sphere at 3, bottom of the lower one at 0.
  float top = -1e9f, bottom = 1e9f;
  for (size_t i = 1; i < 4; ++i) {
    top = std::max(top, Corner(s.meshes[i], {0, 0.5f, 0}).y);
    bottom = std::min(bottom, Corner(s.meshes[i], {0, -0.5f, 0}).y);
  }
  EXPECT_NEAR(top, 3, 1e-4);
  EXPECT_NEAR(bottom, 0, 1e-4);
}

TEST_F(FrameBuilderTest, RigsArePosedByTheirAnimatorAndDressedByTheirAppearance) {
  MeshRenderer& rig = Mesh(MeshKind::Rig, {0.6f, 3.7f, 0.6f});  // twice the rest height
  rig.color = Color::Green();
  RigAppearance& look = rig.object().Add<RigAppearance>();
  look.weapon = true;
  look.skinColor = {0.4f, 0.3f, 0.2f, 1};
  Animator& animator = rig.object().Add<Animator>();
  animator.SetController("animators/hero.json");
  FrameScene idle = Build();
  ASSERT_EQ(idle.meshes.size(), 18u);  // 16 bones with the weapon, two eyes
  float top = 0;
  int skin = 0;
  for (auto& m : idle.meshes) {
    top = std::max(top, Corner(m, {0, 0.5f, 0}).y);
    skin += m.color == look.skinColor;
  }
  EXPECT_GT(top, 3.4f);
  EXPECT_GT(skin, 3);
  // A state change moves the parts: the animator's pose reaches the frame.
  animator.SetTrigger("Happiness");
  for (int i = 0; i < 30; ++i) world->Tick(1.0f / 60.0f);
  FrameScene cheer = Build();
  ASSERT_EQ(cheer.meshes.size(), idle.meshes.size());
  float moved = 0;
  for (size_t i = 0; i < idle.meshes.size(); ++i)
    moved = std::max(moved, (Corner(cheer.meshes[i], {}) - Corner(idle.meshes[i], {})).Magnitude());
  EXPECT_GT(moved, 0.3f);
}

TEST_F(FrameBuilderTest, ParticlesFadeToTheirEndColourAndKeepTheirBlend) {
  SceneObject& o = world->Create("fx");
  ParticleEffect& e = o.Add<ParticleEffect>();
  e.rate = 100;
  e.lifetime = 1;
  e.color = {1, 0, 0, 1};
  e.endColor = {0, 0, 1, 0};
  e.additive = true;
  for (int i = 0; i < 30; ++i) world->Tick(1.0f / 60.0f);
  FrameScene s = Build();
  ASSERT_EQ(int(s.particles.size()), e.particleCount());
  ASSERT_FALSE(s.particles.empty());
  bool sawOld = false;
  for (size_t i = 0; i < s.particles.size(); ++i) {
    const Particle& p = e.particles()[i];
    float t = p.age / p.lifetime;
    EXPECT_NEAR(s.particles[i].color.r, 1 - t, 1e-4);
    EXPECT_NEAR(s.particles[i].color.b, t, 1e-4);
    EXPECT_TRUE(s.particles[i].additive);
    sawOld |= t > 0.3f;
  }
  EXPECT_TRUE(sawOld);
}

TEST_F(FrameBuilderTest, CanvasesBecomeScreenAndWorldLayers) {
  SceneObject& hud = world->Create("hud");
  hud.Add<Canvas>();
  SceneObject& panel = world->Create("panel", &hud.transform());
  UiRect& r = panel.Add<UiRect>();
  r.SetSizeDelta({200, 100});
  panel.Add<Image>().SetSprite("panel");  // nine-sliced: nine quads
  SceneObject& bar = world->Create("bar", &hud.transform());
  bar.Add<UiRect>().SetSizeDelta({300, 20});
  Image& fill = bar.Add<Image>();
  fill.SetType(ImageType::Filled);
  fill.SetFillAmount(0.25f);

  SceneObject& overHead = world->Create("overHead");
  overHead.transform().SetPosition({1, 2, 3});
  overHead.Add<Canvas>().SetMode(CanvasMode::World);
  overHead.Add<UiRect>().SetSizeDelta({100, 10});
  overHead.Add<Image>();

  FrameScene s = Build();
  ASSERT_EQ(s.screenCanvases.size(), 1u);
  const auto& v = s.screenCanvases[0].vertices;
  ASSERT_EQ(v.size(), 9u * 6 + 6);
  // The panel is centred on the screen with its size; the bar's fill covers a quarter from the left.
  float minX = 1e9f, maxX = -1e9f;
  for (size_t i = 0; i < 54; ++i) {
    minX = std::min(minX, v[i].x);
    maxX = std::max(maxX, v[i].x);
  }
  EXPECT_NEAR(minX, 314, 0.5f);
  EXPECT_NEAR(maxX, 514, 0.5f);
  float fillMin = 1e9f, fillMax = -1e9f;
  for (size_t i = 54; i < v.size(); ++i) {
    fillMin = std::min(fillMin, v[i].x);
    fillMax = std::max(fillMax, v[i].x);
  }
  EXPECT_NEAR(fillMin, 264, 0.5f);
  EXPECT_NEAR(fillMax - fillMin, 75, 0.5f);
  ASSERT_EQ(s.worldCanvases.size(), 1u);
  EXPECT_EQ(s.worldCanvases[0].vertices.size(), 6u);
  Vec3 origin = s.worldCanvases[0].canvasToWorld.TransformPoint({0, 0, 0});
  EXPECT_NEAR((origin - Vec3(1, 2, 3)).Magnitude(), 0, 1e-4);
}

// The frame draws what the camera sees in its view, and into the shadow map what casts a shadow on
// that, each renderer in the order it was made (the order the picture has always been drawn in);
// the rest is left out. A rig counts by its reach, so an arm poking into view from outside is still drawn.
TEST_F(FrameBuilderTest, OnlyWhatTheViewOrTheShadowMapTakesInIsDrawnInThatPass) {
  SceneObject& cam = world->Create("cam");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 10, -10});
  cam.transform().SetEulerAngles({45, 0, 0});
  Camera& camera = cam.Add<Camera>();
  // A tall post beside the view: the light, from above and the right, lays its shadow across the view.
  MeshRenderer& side = Mesh(MeshKind::Box, {1, 30, 1}, {9, 15, 10});
  side.color = Color::Red();
  MeshRenderer& front = Mesh(MeshKind::Box, {1, 1, 1}, {0, 0, 10});
  front.color = Color::Green();
  MeshRenderer& far = Mesh(MeshKind::Box, {1, 1, 1}, {0, 0, 300});
  far.color = Color(0, 0, 1, 1);
  MeshRenderer& rig = Mesh(MeshKind::Rig, {0.6f, 1.8f, 0.6f}, {6, 0, 10});
  // Just past the right edge of the view by its bounds.
  for (float x = 6; camera.frustum().Intersects(rig.worldBounds().center, rig.worldBounds().axes, rig.worldBounds().halfExtents); x += 0.05f)
    rig.transform().SetPosition({x + 0.3f, 0, 10});

  FrameScene s = Build();
  ASSERT_FALSE(rig.isVisible());
  ASSERT_TRUE(front.isVisible());
  ASSERT_EQ(s.meshes.size(), 2u + 17u);
  EXPECT_EQ(s.meshes[0].color, Color::Red());
  EXPECT_EQ(s.meshes[0].passes, kCastsShadow);
  EXPECT_EQ(s.meshes[1].color, Color::Green());
  EXPECT_EQ(s.meshes[1].passes, kEveryPass);
  for (size_t i = 2; i < s.meshes.size(); ++i) EXPECT_TRUE(s.meshes[i].passes & kInView) << i;

  // Without the main camera nothing is known to be out of sight: everything, in every pass.
  cam.SetActive(false);
  s = Build();
  ASSERT_EQ(s.meshes.size(), 3u + 17u);
  EXPECT_EQ(s.meshes[2].color, Color(0, 0, 1, 1));
  for (const MeshInstance& m : s.meshes) EXPECT_EQ(m.passes, kEveryPass);
}
