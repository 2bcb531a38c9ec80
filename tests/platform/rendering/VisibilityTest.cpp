#include <gtest/gtest.h>

#include <algorithm>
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

// The cells are gathered when many renderers arrive at once. One that moved out of view in that
// very frame, into a cell across the view's edge, while the camera stood still, is hidden then.
TEST(Visibility, ARendererMovedAsTheCellsAreGatheredIsTestedWhereItWent) {
  Scene s;
  s.Place({0, 0, 10});
  MeshRenderer& neighbour = s.world.Create("Neighbour").Add<MeshRenderer>();
  neighbour.transform().SetPosition({2.5f, 0, 10});  // in view, at the right edge
  s.Step();
  ASSERT_TRUE(s.renderer->isVisible());
  s.Place({4.5f, 0, 10});  // wholly right of the view, in the neighbour's cell
  for (int i = 0; i < 70; ++i) s.world.Create("Far").Add<MeshRenderer>().transform().SetPosition({float(i) * 3, 0, -100});
  s.Step();
  EXPECT_FALSE(s.renderer->isVisible());
  EXPECT_TRUE(neighbour.isVisible());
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

namespace {

// Every plane measured, nothing skipped: the box test as it reads on paper.
bool PlainBoxTest(const Frustum& f, Vec3 c, const std::array<Vec3, 3>& axes, Vec3 h) {
  for (const Plane& pl : f.planes) {
    const float reach = std::abs(Dot(pl.normal, axes[0])) * h.x + std::abs(Dot(pl.normal, axes[1])) * h.y +
                        std::abs(Dot(pl.normal, axes[2])) * h.z;
    if (Dot(pl.normal, c) + pl.d < -reach) return false;
  }
  return true;
}

}  // namespace

// Boxes of every size and turn put right at a plane of the view, touching it, just past it and just
// short of it, in front of and behind the eye: the quick test must give the plain answer every time.
TEST(Visibility, FrustumTestAgreesWithMeasuringEveryPlane) {
  test::TestWorld world;
  Camera& cam = world.Create("eye").Add<Camera>();
  Random rng(5);
  long in = 0, out = 0;
  for (int view = 0; view < 40; ++view) {
    cam.transform().SetPosition({rng.Range(-50.0f, 50.0f), rng.Range(0.0f, 20.0f), rng.Range(-50.0f, 50.0f)});
    cam.transform().SetEulerAngles({rng.Range(-30.0f, 60.0f), rng.Range(0.0f, 360.0f), rng.Range(-10.0f, 10.0f)});
    cam.fieldOfView = rng.Range(20.0f, 100.0f);
    cam.farClip = rng.Range(20.0f, 200.0f);
    const Frustum f = cam.frustum();
    for (int i = 0; i < 500; ++i) {
      const Quat q = Quat::Euler(rng.Range(0.0f, 360.0f), rng.Range(0.0f, 360.0f), rng.Range(0.0f, 360.0f));
      const std::array<Vec3, 3> axes{q * Vec3::Right(), q * Vec3::Up(), q * Vec3::Forward()};
      const Vec3 h = i % 10 == 0 ? Vec3{} : Vec3{rng.Range(0.0f, 3.0f), rng.Range(0.0f, 3.0f), rng.Range(0.0f, 3.0f)};
      // A point on one plane, then pushed along its normal by about the box's reach, give or take.
      const Plane& pl = f.planes[size_t(rng.Range(0, 6))];
      const Vec3 onPlane = cam.transform().position() + Vec3{rng.Range(-60.0f, 60.0f), rng.Range(-60.0f, 60.0f), rng.Range(-60.0f, 60.0f)};
      const Vec3 projected = onPlane - pl.normal * pl.Distance(onPlane);
      const float reach = std::abs(Dot(pl.normal, axes[0])) * h.x + std::abs(Dot(pl.normal, axes[1])) * h.y +
                          std::abs(Dot(pl.normal, axes[2])) * h.z;
      const float push = i % 3 == 0 ? -reach : rng.Range(-2.0f, 2.0f) * reach + rng.Range(-1e-3f, 1e-3f);
      const Vec3 c = projected + pl.normal * push;
      const bool want = PlainBoxTest(f, c, axes, h);
      ASSERT_EQ(f.Intersects(c, axes, h), want) << "view " << view << ", box " << i;
      (want ? in : out)++;
    }
  }
  EXPECT_GT(in, 1000);
  EXPECT_GT(out, 1000);
}

// A renderer's cached bounds, after any mix of moves, turns and scalings of it and its parent and
// changes of its mesh and size, are bit for bit the box worked out from its transform afresh.
TEST(Visibility, WorldBoundsMatchTheBoxWorkedOutAfresh) {
  test::TestWorld world;
  SceneObject& parent = world.Create("parent");
  SceneObject& o = world.Create("piece", &parent.transform());
  MeshRenderer& r = o.Add<MeshRenderer>();
  r.SetMesh(MeshKind::Rig);  // a centre off the origin
  Random rng(3);
  auto vec = [&](float lo, float hi) { return Vec3{rng.Range(lo, hi), rng.Range(lo, hi), rng.Range(lo, hi)}; };
  for (int step = 0; step < 3000; ++step) {
    switch (rng.Range(0, 8)) {
      case 0: parent.transform().Translate(vec(-1, 1)); break;
      case 1: o.transform().SetLocalPosition(vec(-2, 2)); break;
      case 2: parent.transform().SetLocalRotation(Quat::Euler(vec(0, 360))); break;
      case 3: o.transform().SetLocalRotation(Quat::Euler(vec(0, 360))); break;
      case 4: parent.transform().SetLocalScale(vec(0.5f, 2)); break;
      case 5: r.SetSize(vec(0.1f, 3)); break;
      case 6: r.SetMesh(static_cast<MeshKind>(rng.Range(0, 7))); break;
      case 7: break;  // read twice without a change
    }
    const Transform& t = o.transform();
    const LocalBounds b = r.localBounds();
    const Quat q = t.rotation();
    const Vec3 sc = t.lossyScale();
    const std::array<Vec3, 3> axes{q * Vec3::Right(), q * Vec3::Up(), q * Vec3::Forward()};
    const Vec3 h{std::abs(b.extents.x * sc.x), std::abs(b.extents.y * sc.y), std::abs(b.extents.z * sc.z)};
    const WorldBox& box = r.worldBounds();
    ASSERT_EQ(box.center, t.TransformPoint(b.center)) << "step " << step;
    ASSERT_EQ(box.axes, axes) << "step " << step;
    ASSERT_EQ(box.halfExtents, h) << "step " << step;
    for (int i = 0; i < 3; ++i)
      ASSERT_EQ(box.aabbHalfExtents[i], std::abs(axes[0][i]) * h.x + std::abs(axes[1][i]) * h.y + std::abs(axes[2][i]) * h.z)
          << "step " << step;
  }
}

namespace {

// The plain answer: every renderer tested on its own against the view, nothing remembered; `grow`
// metres added to its box on every side.
bool SeenByItself(const Frustum& f, const MeshRenderer& r, float grow = 0) {
  if (!r.isActiveAndEnabled()) return false;
  const Transform& t = r.transform();
  const LocalBounds b = r.localBounds();
  const Quat q = t.rotation();
  const Vec3 s = t.lossyScale();
  const std::array<Vec3, 3> axes{q * Vec3::Right(), q * Vec3::Up(), q * Vec3::Forward()};
  const Vec3 h{std::abs(b.extents.x * s.x) + grow, std::abs(b.extents.y * s.y) + grow, std::abs(b.extents.z * s.z) + grow};
  return f.Intersects(t.TransformPoint(b.center), axes, h);
}

// A rig's box grown by the reach the back end asks for.
float RigGrowth(const MeshRenderer& r, float reach) {
  const Vec3 s = r.transform().lossyScale();
  return reach * std::abs(r.size().y) * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
}

}  // namespace

// A field of scenery big enough to be kept in cells, a camera driving and turning through it, and
// everything that can change a renderer's answer happening along the way: moves of a renderer or its
// parent, size and mesh changes, hiding, disabling, late arrivals and removals. Each frame every
// renderer must agree with testing it by itself, whatever the cells settled.
TEST(Visibility, SceneryInCellsAgreesWithTestingEachRendererEveryFrame) {
  test::TestWorld world;
  SceneObject& camObject = world.Create("Main Camera");
  camObject.SetTag("MainCamera");
  Camera& cam = camObject.Add<Camera>();
  cam.farClip = 60;
  // Another view a back end collects for (as it does for the shadow map's box), wider and farther.
  Camera& other = world.Create("Other view").Add<Camera>();
  other.fieldOfView = 90;
  other.farClip = 90;
  RenderService& service = *world.Service<RenderService>();
  constexpr float kReach = 1.25f;
  std::vector<MeshRenderer*> collected, visible;
  Random rng(11);
  std::vector<Ref<MeshRenderer>> all;
  std::vector<SceneObject*> groups;
  auto addRenderer = [&](Transform* parent) {
    SceneObject& o = world.Create("piece", parent);
    o.transform().SetLocalPosition({rng.Range(-60.0f, 60.0f), rng.Range(0.0f, 4.0f), rng.Range(-20.0f, 140.0f)});
    o.transform().SetLocalRotation(Quat::Euler(0, rng.Range(0.0f, 360.0f), rng.Range(0.0f, 30.0f)));
    MeshRenderer& r = o.Add<MeshRenderer>();
    r.SetMesh(static_cast<MeshKind>(rng.Range(0, 7)));
    r.SetSize({rng.Range(0.2f, 6.0f), rng.Range(0.2f, 6.0f), rng.Range(0.2f, 6.0f)});
    all.emplace_back(&r);
  };
  for (int g = 0; g < 12; ++g) groups.push_back(&world.Create("group"));
  for (int i = 0; i < 400; ++i) addRenderer(i % 3 == 0 ? &groups[size_t(i) % groups.size()]->transform() : nullptr);

  int mismatches = 0, collectMismatches = 0;
  long seen = 0, checked = 0, collectedCount = 0;
  auto inList = [](const std::vector<MeshRenderer*>& list, const MeshRenderer* r) {
    return std::find(list.begin(), list.end(), r) != list.end();
  };
  auto inMakingOrder = [](const std::vector<MeshRenderer*>& list) {
    return std::is_sorted(list.begin(), list.end(),
                          [](auto* a, auto* b) { return a->creationIndex() < b->creationIndex(); });
  };
  for (int frame = 0; frame < 600; ++frame) {
    // The camera drives down the field, looking about; now and then it stands still for a while.
    if (frame % 100 < 70) {
      camObject.transform().SetPosition({std::sin(frame * 0.02f) * 20, 3, frame * 0.2f});
      camObject.transform().SetEulerAngles({10, std::sin(frame * 0.03f) * 70, 0});
    }
    // One group bobs and sways every frame, as the traps do: its pieces move but never turn.
    groups[0]->transform().SetPosition({std::sin(frame * 0.05f) * 6, std::sin(frame * 0.3f) * 0.5f, 0});
    other.transform().SetPosition({std::cos(frame * 0.013f) * 30, 20, frame * 0.15f - 10});
    other.transform().SetEulerAngles({50, std::cos(frame * 0.02f) * 90, 0});
    auto pick = [&]() -> MeshRenderer* { return all[size_t(rng.Range(0, int(all.size())))].get(); };
    switch (frame % 7) {
      case 0: if (auto* r = pick()) r->transform().Translate({rng.Range(-8.0f, 8.0f), 0, rng.Range(-8.0f, 8.0f)}); break;
      case 1: groups[size_t(rng.Range(0, int(groups.size())))]->transform().Translate({rng.Range(-5.0f, 5.0f), 0, 0}); break;
      case 2: if (auto* r = pick()) r->SetSize(r->size() * 2.5f); break;
      case 3: if (auto* r = pick()) r->object().SetActive(!r->object().activeSelf()); break;
      case 4: if (auto* r = pick()) r->SetEnabled(!r->enabled()); break;
      case 5: addRenderer(nullptr); break;
      case 6: if (auto* r = pick()) world.Destroy(r->object()); break;
    }
    world.Tick(kDt);
    const Frustum f = cam.frustum(), o = other.frustum();
    collected.clear();
    visible.clear();
    service.Collect(o, kReach, collected);
    service.CollectVisible(kReach, visible);
    EXPECT_TRUE(inMakingOrder(collected) && inMakingOrder(visible)) << "frame " << frame;
    for (auto& ref : all) {
      MeshRenderer* r = ref.get();
      if (!r) continue;
      if (r->isVisible() != SeenByItself(f, *r)) ++mismatches;
      seen += r->isVisible();
      ++checked;
      // A rig counts with its reach, in either view; the rest by their own boxes.
      const float grow = r->mesh() == MeshKind::Rig ? RigGrowth(*r, kReach) : 0;
      if (inList(collected, r) != SeenByItself(o, *r, grow)) ++collectMismatches;
      if (inList(visible, r) != (r->isVisible() || (grow > 0 && SeenByItself(f, *r, grow)))) ++collectMismatches;
      collectedCount += inList(collected, r);
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(collectMismatches, 0);
  EXPECT_GT(collectedCount, checked / 20);
  EXPECT_LT(collectedCount, checked * 3 / 4);
  // The view takes in part of the field, not all or none of it.
  EXPECT_GT(seen, checked / 20);
  EXPECT_LT(seen, checked / 2);
}
