#include <gtest/gtest.h>

#include "platform/particles/ParticleEffect.h"
#include "platform/scene/World.h"
#include "support/TestWorld.h"

using namespace rescue;

namespace {
constexpr float kDt = 1.0f / 60.0f;

void Advance(World& world, float seconds) {
  int frames = static_cast<int>(seconds / kDt + 0.5f);
  for (int i = 0; i < frames; ++i) world.Tick(kDt);
}

ParticleEffect& MakeEffect(World& world, bool playOnCreate = false) {
  auto& o = world.Create("Dust");
  auto& e = o.Add<ParticleEffect>();
  // Add ran OnCreate with the default settings; start each case from rest.
  e.playOnCreate = playOnCreate;
  e.rate = 30;
  e.lifetime = 0.5f;
  e.duration = 1;
  e.Clear();
  return e;
}
}  // namespace

TEST(ParticleEffect, PlayEmitsAndStopLetsParticlesFinish) {
  test::TestWorld world;
  ParticleEffect& e = MakeEffect(world);
  Advance(world, 0.5f);
  EXPECT_FALSE(e.IsPlaying());
  EXPECT_EQ(e.particleCount(), 0);

  e.Play();
  Advance(world, 0.4f);
  EXPECT_TRUE(e.IsPlaying());
  EXPECT_TRUE(e.isEmitting());
  EXPECT_NEAR(e.particleCount(), 12, 1);  // 30 per second for 0.4 s, none old enough to die

  e.Stop();
  EXPECT_FALSE(e.isEmitting());
  EXPECT_TRUE(e.IsPlaying());  // what was emitted lives on
  int left = e.particleCount();
  Advance(world, 0.2f);
  EXPECT_LT(e.particleCount(), left);
  Advance(world, 0.4f);
  EXPECT_EQ(e.particleCount(), 0);
  EXPECT_FALSE(e.IsPlaying());

  // Playing again starts a new cycle; Clear ends everything at once.
  e.Play();
  Advance(world, 0.2f);
  EXPECT_GT(e.particleCount(), 0);
  e.Clear();
  EXPECT_FALSE(e.IsPlaying());
  EXPECT_EQ(e.particleCount(), 0);
}

TEST(ParticleEffect, CyclesBurstsAndOneShotDuration) {
  test::TestWorld world;
  ParticleEffect& e = MakeEffect(world);
  e.rate = 0;
  e.burst = 5;
  e.lifetime = 10;
  e.duration = 0.5f;
  e.looping = true;
  e.Play();
  Advance(world, 0.1f);
  EXPECT_EQ(e.particleCount(), 5);
  Advance(world, 0.5f);  // a second cycle began
  EXPECT_EQ(e.particleCount(), 10);

  e.Clear();
  e.looping = false;
  e.Play();
  Advance(world, 1.6f);  // three cycles' time, one cycle's burst
  EXPECT_EQ(e.particleCount(), 5);
  EXPECT_FALSE(e.isEmitting());
  EXPECT_TRUE(e.IsPlaying());

  // The cap holds.
  e.Clear();
  e.burst = 50;
  e.maxParticles = 20;
  e.Play();
  Advance(world, 0.1f);
  EXPECT_EQ(e.particleCount(), 20);

  // A rate past what an int holds fills the cap, frame after frame.
  e.Clear();
  e.burst = 0;
  e.rate = 1e30f;
  e.looping = true;
  e.Play();
  for (int f = 0; f < 3; ++f) {
    world.Tick(kDt);
    EXPECT_EQ(e.particleCount(), 20) << f;
  }
}

TEST(ParticleEffect, SimulatesInGameTimeWithGravityAndColour) {
  test::TestWorld world;
  ParticleEffect& e = MakeEffect(world);
  e.transform().SetPosition({3, 1, 0});
  e.rate = 0;
  e.burst = 1;
  e.coneAngle = 0;  // straight up
  e.speed = 5;
  e.gravity = 1;
  e.lifetime = 2;
  e.color = {1, 0, 0, 1};
  e.endColor = {0, 0, 1, 0};
  e.Play();
  Advance(world, 0.5f);
  ASSERT_EQ(e.particleCount(), 1);
  const Particle p = e.particles()[0];
  EXPECT_NEAR(p.position.x, 3, 1e-4);
  // Rising at 5 m/s against gravity: about 5·t − 4.9·t² after 0.5 s.
  EXPECT_NEAR(p.position.y, 1 + 2.5f - 4.905f * 0.25f, 0.1f);
  EXPECT_LT(p.velocity.y, 5 - 9.81f * 0.45f);
  EXPECT_NEAR(p.color.r, 0.75f, 0.02f);
  EXPECT_NEAR(p.color.b, 0.25f, 0.02f);

  // A time scale of 0 holds everything.
  world.clock().SetTimeScale(0);
  Advance(world, 1);
  EXPECT_EQ(e.particles()[0].position.y, p.position.y);
  EXPECT_EQ(e.particles()[0].age, p.age);
}

TEST(ParticleEffect, HiddenObjectsClearAndPlayOnCreateRestartsWhenShown) {
  test::TestWorld world;
  ParticleEffect& e = MakeEffect(world);
  e.playOnCreate = true;
  e.Play();
  Advance(world, 0.3f);
  ASSERT_GT(e.particleCount(), 0);
  e.object().SetActive(false);
  EXPECT_EQ(e.particleCount(), 0);
  EXPECT_FALSE(e.IsPlaying());
  Advance(world, 0.3f);
  e.object().SetActive(true);
  EXPECT_TRUE(e.isEmitting());

  // Same settings, same run: the effect does not draw from the world's generator.
  test::TestWorld a, b;
  for (World* w : {&a, &b}) {
    ParticleEffect& x = MakeEffect(*w);
    x.coneAngle = 60;
    x.Play();
    Advance(*w, 0.3f);
  }
  auto pa = a.FindFirst<ParticleEffect>()->particles(), pb = b.FindFirst<ParticleEffect>()->particles();
  ASSERT_EQ(pa.size(), pb.size());
  for (size_t i = 0; i < pa.size(); ++i) EXPECT_EQ(pa[i].position, pb[i].position);
  int before = a.random().Range(0, 1000000);
  EXPECT_EQ(before, b.random().Range(0, 1000000));
}

// Played before its object was ever shown: the burst waits for the object and comes out then.
TEST(ParticleEffect, PlayedBeforeItsObjectIsShownBurstsWhenShown) {
  test::TestWorld world;
  SceneObject& o = world.Create("Sparks");
  o.SetActive(false);
  ParticleEffect& e = o.Add<ParticleEffect>();
  e.playOnCreate = false;
  e.rate = 0;
  e.burst = 7;
  e.Play();
  Advance(world, 0.2f);
  EXPECT_EQ(e.particleCount(), 0);
  o.SetActive(true);
  world.Tick(kDt);
  EXPECT_EQ(e.particleCount(), 7);
}
