/*
 * Checks the math helpers by their properties rather than by tables of results: which way
 * rotations turn, that angles survive a round trip, that random ranges keep their bounds, and that
 * movement and damping reach a target without passing it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/MathUtil.h"
#include "platform/core/Quat.h"
#include "platform/core/Random.h"
#include "support/VecExpect.h"

using namespace rescue;
using rescue::test::ExpectNear;

TEST(Axes, RotationsFollowTheLeftHandedConvention) {
  // Positive turns: about x takes +y toward +z, about y takes +z toward +x, about z takes +x toward +y.
  ExpectNear(Quat::Euler(90, 0, 0) * Vec3::Up(), Vec3::Forward());
  ExpectNear(Quat::Euler(0, 90, 0) * Vec3::Forward(), Vec3::Right());
  ExpectNear(Quat::Euler(0, 0, 90) * Vec3::Right(), Vec3::Up());
  // Euler order z, then x, then y.
  Quat q = Quat::Euler(90, 90, 0);
  // Forward (0,0,1) is turned about x to (0,-1,0), which the turn about y leaves alone. Up goes to
  // +z and then to +x. The opposite order would give other results.
  ExpectNear(q * Vec3::Forward(), {0, -1, 0});
  ExpectNear(q * Vec3::Up(), {1, 0, 0});
}

TEST(Axes, EulerAnglesRoundTrip) {
  const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 270, 0}, {45, 135, 10}, {300, 10, 350}};
  for (Vec3 e : cases) {
    Quat q = Quat::Euler(e);
    // Different angle triples can describe the same rotation, so the two rotations are compared,
    // not the angles.
    Quat back = Quat::Euler(q.EulerAngles());
    EXPECT_LT(Quat::Angle(q, back), 0.01f) << e.x << "," << e.y << "," << e.z;
  }
}

TEST(Axes, LookRotationPointsForwardWithWorldUp) {
  Quat q = Quat::LookRotation({1, 0, 0});
  ExpectNear(q * Vec3::Forward(), {1, 0, 0});
  ExpectNear(q * Vec3::Up(), {0, 1, 0});
  Vec3 dir = Vec3{1, 1, -2}.Normalized();
  ExpectNear(Quat::LookRotation(dir) * Vec3::Forward(), dir);
}

TEST(Random, RangesKeepTheirBounds) {
  Random r(7);
  bool sawMin = false, sawMaxMinusOne = false;
  for (int i = 0; i < 2000; ++i) {
    int v = r.Range(2, 6);
    ASSERT_GE(v, 2);
    ASSERT_LT(v, 6);
    sawMin |= v == 2;
    sawMaxMinusOne |= v == 5;
    float f = r.Range(-1.5f, 2.5f);
    ASSERT_GE(f, -1.5f);
    ASSERT_LE(f, 2.5f);
  }
  EXPECT_TRUE(sawMin && sawMaxMinusOne);
  // An empty or reversed integer range gives its first argument.
  EXPECT_EQ(r.Range(4, 4), 4);
  EXPECT_EQ(r.Range(5, 3), 5);
  EXPECT_EQ(r.Range(1.0f, 1.0f), 1.0f);
  Random a(42), b(42);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}

TEST(MathHelpers, MoveTowardsNeverOvershoots) {
  // The target is 5 away: seven steps of 0.7 cover 4.9, the eighth lands exactly on it and the
  // last two must stay there.
  Vec3 p{0, 0, 0}, target{3, 4, 0};
  for (int i = 0; i < 10; ++i) {
    Vec3 next = MoveTowards(p, target, 0.7f);
    EXPECT_LE((next - p).Magnitude(), 0.7f + 1e-5f);
    EXPECT_LE((target - next).Magnitude(), (target - p).Magnitude());
    p = next;
  }
  EXPECT_EQ(p, target);
  EXPECT_EQ(MoveTowards(1.0f, 1.2f, 5.0f), 1.2f);
  EXPECT_EQ(MoveTowards(1.0f, -3.0f, 0.5f), 0.5f);
}

TEST(MathHelpers, SmoothDampConvergesWithoutOvershoot) {
  // The velocity is carried from call to call by reference, so it has to live outside the loop.
  float x = 0, v = 0;
  for (int i = 0; i < 600; ++i) {
    x = SmoothDamp(x, 10.0f, v, 0.3f, 1.0f / 60.0f);
    ASSERT_LE(x, 10.0f);
  }
  EXPECT_NEAR(x, 10.0f, 1e-3f);
  Vec3 p{5, 5, 5}, vel{};
  for (int i = 0; i < 600; ++i) p = SmoothDamp(p, Vec3{}, vel, 0.2f, 1.0f / 60.0f);
  EXPECT_TRUE(p.Magnitude() < 1e-3f);
}

TEST(MathHelpers, LerpClampsAndApproximatelyUsesSquaredLength) {
  EXPECT_EQ(Lerp(0.0f, 10.0f, 1.5f), 10.0f);
  EXPECT_EQ(Lerp(0.0f, 10.0f, -1.0f), 0.0f);
  // The squared differences are about 1e-12 and 1e-6, and the cutoff lies between them.
  EXPECT_TRUE(Approximately({1, 1, 1}, {1, 1, 1.000001f}));
  EXPECT_FALSE(Approximately({1, 1, 1}, {1, 1, 1.001f}));
}
