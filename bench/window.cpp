// The window's frame cost under a real OpenGL context: a crowded scene of 60 animated rigs with
// health bars, 500 particles and a full HUD at 828 x 1600, all of it in view.
#include <memory>
#include <string>

#include "WindowStage.h"
#include "platform/animation/Animator.h"
#include "app/sandbox/SampleComponents.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/rendering/Camera.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/scene/World.h"
#include "platform/fields/ComponentRegistry.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/TextLabel.h"
#include "platform/widgets/UiRect.h"
#include "support/TestWorld.h"

using namespace rescue;

namespace {

// Adds and places a UiRect in one call. With equal anchors the size is the element's own; with
// anchors from 0 to 1 it is added to the parent's, so {-4, -4} makes a child 4 smaller each way.
UiRect& Rect(SceneObject& o, Vec2 amin, Vec2 amax, Vec2 pos, Vec2 size) {
  UiRect& r = o.Add<UiRect>();
  r.SetAnchors(amin, amax);
  r.SetAnchoredPosition(pos);
  r.SetSizeDelta(size);
  return r;
}

Image& Img(SceneObject& o, const std::string& sprite, Color c) {
  Image& i = o.Add<Image>();
  i.SetSprite(sprite);
  i.SetColor(c);
  return i;
}

// Fills an empty world with the whole test scene: camera, ground, 60 rigs with bars, 5 effects and
// the HUD. The numbers are fixed, so each run builds the same load.
void BuildCrowd(World& world) {
  SceneObject& cam = world.Create("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 9, -16});
  cam.transform().SetEulerAngles({22, 0, 0});
  cam.Add<Camera>().fieldOfView = 55;

  SceneObject& ground = world.Create("Ground");
  MeshRenderer& g = ground.Add<MeshRenderer>();
  g.SetMesh(MeshKind::Plane);
  g.SetSize({60, 1, 60});
  g.color = {0.45f, 0.74f, 0.36f, 1};

  const char* steps[] = {"Walk", "Run", "Attack", "Happiness", "Rage", "Idle"};
  for (int i = 0; i < 60; ++i) {
    SceneObject& rig = world.Create("Rig " + std::to_string(i));
    // Rows of 8, with the remainder giving the column and the integer division the row. Rig 59 is
    // in column 3 of row 7, at x = -0.8 and z = 10; the last row holds only 4 rigs.
    rig.transform().SetPosition({-5.6f + 1.6f * float(i % 8), 0, -4 + 2.0f * float(i / 8)});
    // Turned round to face the camera, which stands at z = -16.
    rig.transform().SetEulerAngles({0, 180, 0});
    MeshRenderer& r = rig.Add<MeshRenderer>();
    r.SetMesh(MeshKind::Rig);
    r.SetSize({0.6f, 1.8f, 0.6f});
    r.color = {0.2f + 0.01f * float(i), 0.45f, 0.9f, 1};
    rig.Add<Animator>().SetController("animators/hero.json");
    ClipCycler& cycler = rig.Add<ClipCycler>();
    cycler.steps.assign(std::begin(steps), std::end(steps));
    cycler.interval = 1.5f;
    // A different offset for each rig, from 0 to 21.83, keeps the crowd from changing clips in
    // step.
    cycler.offset = 0.37f * float(i);

    SceneObject& bar = world.Create("Bar", &rig.transform());
    bar.transform().SetLocalPosition({0, 2.2f, 0});
    // The canvas is laid out in units of 100 x 14, and this scale brings it to 1 x 0.14 in the
    // world, just above a rig 1.8 tall.
    bar.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    bar.Add<Canvas>().SetMode(CanvasMode::World);
    Rect(bar, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 14});
    SceneObject& back = world.Create("Back", &bar.transform());
    Rect(back, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Img(back, "", {0.1f, 0.1f, 0.1f, 0.85f});
    SceneObject& fill = world.Create("Fill", &bar.transform());
    Rect(fill, {0, 0}, {1, 1}, {0, 0}, {-4, -4});
    Image& fi = Img(fill, "", {0.3f, 0.9f, 0.3f, 1});
    fi.SetType(ImageType::Filled);
    // Bars run from 0.3 full on rig 0 to 0.89 on rig 59, so none is empty or full.
    fi.SetFillAmount(0.3f + 0.01f * float(i));
  }

  for (int i = 0; i < 5; ++i) {
    SceneObject& fx = world.Create("Effect " + std::to_string(i));
    fx.transform().SetPosition({-6.0f + 3.0f * float(i), 0.2f, 2});
    ParticleEffect& e = fx.Add<ParticleEffect>();
    e.rate = 120;
    e.lifetime = 1.5f;
    // The cap is what limits the count: 120 a second for 1.5 s would keep 180 alive. Five effects
    // at 100 each give the 500 particles.
    e.maxParticles = 100;
    e.speed = 3;
    e.gravity = 0.3f;
    e.additive = i % 2 == 1;
    e.color = {1, 0.7f, 0.2f, 1};
    e.endColor = {1, 0.2f, 0.1f, 0};
  }

  // A HUD like the game's: top bar with counters, a gauge, a progress bar, buttons and labels.
  SceneObject& hud = world.Create("HUD");
  hud.Add<Canvas>();
  // Makes a direct child of the HUD. The one anchor serves for both corners, so the element keeps
  // its given size whatever the window's shape.
  auto element = [&](const std::string& name, Vec2 amin, Vec2 pos, Vec2 size) -> SceneObject& {
    SceneObject& o = world.Create(name, &hud.transform());
    Rect(o, amin, amin, pos, size);
    return o;
  };
  for (int i = 0; i < 4; ++i) {
    // Centres at -300, -100, 100 and 300 with a width of 180 leave gaps of 20.
    SceneObject& panel = element("Counter " + std::to_string(i), {0.5f, 1}, {-300 + 200.0f * float(i), -80}, {180, 80});
    Img(panel, "panel", {0.1f, 0.12f, 0.2f, 0.8f});
    SceneObject& icon = world.Create("Icon", &panel.transform());
    Rect(icon, {0, 0.5f}, {0, 0.5f}, {40, 0}, {56, 56});
    Img(icon, i % 2 ? "potion" : "band", Color::White());
    SceneObject& text = world.Create("Text", &panel.transform());
    // Made 60 narrower than the panel and moved 30 to the right, the text leaves the left side to
    // the icon.
    Rect(text, {0, 0}, {1, 1}, {30, 0}, {-60, 0});
    text.Add<TextLabel>().SetText("<color=yellow>x</color>" + std::to_string(17 * i + 3));
  }
  SceneObject& gauge = element("Gauge", {1, 0}, {-110, 150}, {160, 160});
  Image& gi = Img(gauge, "circle", {1, 0.8f, 0.2f, 1});
  gi.SetType(ImageType::Filled);
  gi.SetFillMethod(FillMethod::Radial);
  gi.SetFillAmount(0.66f);
  // Has the anchor and position of the gauge, so the 90-wide picture sits in the middle of the
  // 160-wide dial.
  Img(element("Super", {1, 0}, {-110, 150}, {90, 90}), "superpower", Color::White());
  SceneObject& progress = element("Progress", {0.5f, 1}, {0, -190}, {640, 40});
  Img(progress, "panel", {0.1f, 0.1f, 0.15f, 0.85f});
  Slider& slider = progress.Add<Slider>();
  SceneObject& pfill = world.Create("Fill", &progress.transform());
  Rect(pfill, {0, 0}, {1, 1}, {0, 0}, {-10, -10});
  Image& pf = Img(pfill, "", {0.35f, 0.8f, 1, 1});
  pf.SetType(ImageType::Filled);
  // The slider holds a reference to the image, which belongs to the Fill object; it is set before
  // the value, so 0.6 is applied with the fill in place.
  slider.SetFill(Ref<Image>(&pf));
  slider.SetValue(0.6f);
  for (int i = 0; i < 3; ++i) {
    SceneObject& b = element("Button " + std::to_string(i), {0.5f, 0}, {-260 + 260.0f * float(i), 120}, {220, 110});
    Img(b, "panel", {0.98f, 0.55f, 0.15f, 1});
    b.Add<Button>();
    SceneObject& t = world.Create("Label", &b.transform());
    Rect(t, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    t.Add<TextLabel>().SetText(i == 0 ? "Pause" : i == 1 ? "Play" : "Super");
  }
  Img(element("Pause", {0, 1}, {70, -200}, {80, 80}), "pause", Color::White());
  SceneObject& hint = element("Hint", {0.5f, 0.5f}, {0, -300}, {700, 120});
  hint.Add<TextLabel>().SetText("Hold to <color=#ffd040>run</color>, tap to <color=red>attack</color> faster!");
}

// Holds what both benchmarks draw. Members are destroyed in reverse order: the world goes first,
// then the registry it was built with, and the stage last.
struct Crowd {
  bench::WindowStage stage;
  std::unique_ptr<ComponentRegistry> registry;
  std::unique_ptr<World> world;

  // Built on the first call and kept until the program ends, so the benchmarks share one world,
  // and each run goes on from the state the last one left.
  static Crowd& Get() {
    static Crowd c;
    return c;
  }
  Crowd() {
    // With no usable stage the registry and world stay null, so callers must check stage.error
    // before they touch the world.
    if (!stage.error.empty()) return;
    registry = std::make_unique<ComponentRegistry>();
    RegisterEngineComponents(*registry);
    RegisterSampleComponents(*registry);
    WorldConfig config;
    config.assets = RESCUE_BENCH_ASSETS;
    world = std::make_unique<test::TestWorld>(config, *registry);
    BuildCrowd(*world);
    // Two simulated seconds: longer than a particle's 1.5 s life, and than the 0.83 s an effect
    // needs to emit its first 100.
    for (int i = 0; i < 120; ++i) world->Tick(1.0f / 60.0f);  // particles fill up, animators get going
  }
};

// The renderer's own work on the CPU: reading the world into a frame and handing it over on the main
// thread, and the GL calls on the render thread.
void BM_RendererCpuPerFrame(benchmark::State& state) {
  Crowd& c = Crowd::Get();
  if (!c.stage.error.empty()) {
    state.SkipWithError(c.stage.error.c_str());
    return;
  }
  gl::FrameScene scene;
  bench::FrameTotals totals(c.stage);
  size_t particles = 0;
  for (auto _ : state) {
    // The tick is kept off the clock, since this benchmark is about drawing; BM_WholeFrame times
    // both.
    state.PauseTiming();
    c.world->Tick(1.0f / 60.0f);
    state.ResumeTiming();
    const bench::WindowStage::Frame f = c.stage.Draw(*c.world, scene);
    if (!f.error.empty()) {
      state.SkipWithError(f.error.c_str());
      return;
    }
    // Overwritten each time, so the counter shows the last frame's particles, not a sum or an
    // average.
    particles = f.particles;
    totals.Add(f);
  }
  totals.Report(state);
  state.counters["particles"] = double(particles);
}
// Real time is used because part of a frame's work happens on the render thread, which the main
// thread's CPU time would miss.
BENCHMARK(BM_RendererCpuPerFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Whole frames as the window runs them: tick and build here while the render thread draws and
// presents the frame before; frames per second is the rate.
void BM_WholeFrame(benchmark::State& state) {
  Crowd& c = Crowd::Get();
  if (!c.stage.error.empty()) {
    state.SkipWithError(c.stage.error.c_str());
    return;
  }
  gl::FrameScene scene;
  for (auto _ : state) {
    c.world->Tick(1.0f / 60.0f);
    if (const std::string error = c.stage.Draw(*c.world, scene).error; !error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  // The library divides a rate counter by the elapsed time, here wall time because of UseRealTime:
  // 600 frames in 5 s read as 120.
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
