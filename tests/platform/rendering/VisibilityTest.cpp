#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/rendering/Camera.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/rendering/RenderBackend.h"
#include "platform/rendering/RenderService.h"
#include "platform/scene/World.h"
#include "support/TestWorld.h"

using namespace rescue;

namespace {
constexpr float kDt = 1.0f / 60.0f;

struct Recorder : Component {
  std::vector<std::string> events;
  void OnVisible() override { events.push_back("visible"); }
  void OnInvisible() override { events.push_back("invisible"); }
};

struct Scene {
  Scene() {
    SceneObject& cam = world.Create("Main Camera");
    cam.SetTag("MainCamera");
    camera = &cam.Add<Camera>();
    SceneObject& trap = world.Create("Trap");
    renderer = &trap.Add<MeshRenderer>();
    recorder = &trap.Add<Recorder>();
    other = &trap.Add<Recorder>();
    other->SetEnabled(false);  // a disabled component hears it too
    Place({0, 0, -50});
  }
  void Place(Vec3 p) { renderer->transform().SetPosition(p); }
  void Step() { world.Tick(kDt); }
  test::TestWorld world;
  Camera* camera;
  MeshRenderer* renderer;
  Recorder* recorder;
  Recorder* other;
};
}  // namespace

// A unit box against a camera at the origin looking along +z (60° vertical, portrait aspect).
TEST(Visibility, BoxAgainstTheMainCameraFrustum) {
  struct Case {
    Vec3 position;
    bool visible;
    const char* what;
  };
  // At 10 m the view reaches about 3.0 m to each side and 5.8 m up and down.
  const Case cases[] = {
      {{0, 0, 10}, true, "straight ahead"},
      {{0, 0, -10}, false, "behind"},
      {{3.3f, 0, 10}, true, "half past the right edge"},
      {{-3.3f, 0, 10}, true, "half past the left edge"},
      {{4, 0, 10}, false, "wholly right of the view"},
      {{-4, 0, 10}, false, "wholly left of the view"},
      {{0, 7, 10}, false, "wholly above"},
      {{0, -7, 10}, false, "wholly below"},
      {{0, 0, 0.1f}, true, "across the near plane"},
      {{0, 0, 1000.6f}, false, "past the far plane"},
  };
  for (const Case& c : cases) {
    Scene s;
    s.Place(c.position);
    s.Step();
    EXPECT_EQ(s.renderer->isVisible(), c.visible) << c.what;
  }

  // Scale and rotation count: a box stretched 10× along x reaches into view from x = 7.
  Scene s;
  s.Place({7, 0, 10});
  s.Step();
  EXPECT_FALSE(s.renderer->isVisible());
  s.renderer->transform().SetLocalScale({10, 1, 1});
  s.Step();
  EXPECT_TRUE(s.renderer->isVisible());
  s.renderer->transform().SetLocalEulerAngles({0, 90, 0});  // now long along z
  s.Step();
  EXPECT_FALSE(s.renderer->isVisible());
}

TEST(Visibility, HooksFireOnceOnEachEdgeToEveryComponent) {
  Scene s;
  s.Step();
  EXPECT_TRUE(s.recorder->events.empty());  // never seen: nothing to report

  s.Place({0, 0, 10});
  s.Step();
  s.Step();
  s.Place({1, 0, 12});  // still in view
  s.Step();
  s.Place({0, 0, -10});
  s.Step();
  s.Step();
  s.Place({0, 0, 10});
  s.Step();
  const std::vector<std::string> expected = {"visible", "invisible", "visible"};
  EXPECT_EQ(s.recorder->events, expected);
  EXPECT_EQ(s.other->events, expected);

  // The camera turning away, the renderer switched off, its object hidden, no main camera: each ends
  // the visibility once, and putting it back brings it back once.
  struct Change {
    const char* what;
    std::function<void(Scene&, bool)> apply;  // false: take away, true: restore
  };
  const Change changes[] = {
      {"camera turned", [](Scene& sc, bool on) { sc.camera->transform().SetEulerAngles({0, on ? 0.f : 180.f, 0}); }},
      {"renderer disabled", [](Scene& sc, bool on) { sc.renderer->SetEnabled(on); }},
      {"object hidden", [](Scene& sc, bool on) { sc.renderer->object().SetActive(on); }},
      {"camera untagged", [](Scene& sc, bool on) { sc.camera->object().SetTag(on ? "MainCamera" : "Untagged"); }},
      {"camera disabled", [](Scene& sc, bool on) { sc.camera->SetEnabled(on); }},
  };
  for (const Change& c : changes) {
    s.recorder->events.clear();
    c.apply(s, false);
    s.Step();
    s.Step();
    EXPECT_FALSE(s.renderer->isVisible()) << c.what;
    c.apply(s, true);
    s.Step();
    s.Step();
    EXPECT_EQ(s.recorder->events, (std::vector<std::string>{"invisible", "visible"})) << c.what;
  }
}

TEST(Visibility, BackendDrawsAfterVisibilityIsKnown) {
  struct Counting : RenderBackend {
    int draws = 0;
    bool sawVisible = false;
    void Draw(World& w) override {
      ++draws;
      sawVisible = w.FindFirst<MeshRenderer>()->isVisible();
    }
  } backend;
  Scene s;
  s.Place({0, 0, 5});
  auto* service = s.world.Service<RenderService>();
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->backend(), nullptr);
  service->SetBackend(&backend);
  s.Step();
  s.Step();
  EXPECT_EQ(backend.draws, 2);
  EXPECT_TRUE(backend.sawVisible);
  service->SetBackend(nullptr);
}

TEST(Visibility, WorldToScreenPointMapsTheViewOntoTheLogicalScreen) {
  Scene s;
  s.camera->transform().SetPosition({1, 2, 3});
  s.camera->transform().SetEulerAngles({0, 90, 0});  // looking along +x
  const float tanV = std::tan(30 * 3.14159265f / 180), tanH = tanV * s.camera->aspect;
  struct Case {
    Vec3 world;
    Vec3 screen;
  };
  const Case cases[] = {
      {{11, 2, 3}, {414, 800, 10}},                // straight ahead, 10 m away
      {{11, 2, 3 - 10 * tanH}, {828, 800, 10}},    // right edge: with +x ahead, right is −z
      {{11, 2 + 10 * tanV, 3}, {414, 1600, 10}},   // top edge
      {{6, 2 - 5 * tanV, 3 + 5 * tanH}, {0, 0, 5}},  // bottom-left corner
  };
  for (const Case& c : cases) {
    Vec3 p = s.camera->WorldToScreenPoint(c.world);
    EXPECT_NEAR(p.x, c.screen.x, 0.05f);
    EXPECT_NEAR(p.y, c.screen.y, 0.05f);
    EXPECT_NEAR(p.z, c.screen.z, 1e-4f);
  }
  EXPECT_LT(s.camera->WorldToScreenPoint({-5, 2, 3}).z, 0);
}
