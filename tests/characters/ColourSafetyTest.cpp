#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/rendering/MeshRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "progression/AccessibilitySettings.h"
#include "support/GameTestSupport.h"

using namespace rescue;

namespace {

// The four kinds of character from their templates, as a level places them.
const char* kCast = R"({ "format": 1, "name": "Cast", "objects": [
  { "template": "templates/hero.json", "id": "hero", "name": "Hero" },
  { "template": "templates/ally.json", "id": "ally", "name": "Ally", "position": [2, 0, 0] },
  { "template": "templates/enemy.json", "id": "guard", "name": "Guard", "position": [6, 0, 0] },
  { "template": "templates/boss.json", "id": "boss", "name": "Boss", "position": [10, 0, 0] } ] })";

using Rgb = std::array<double, 3>;
using Matrix = std::array<Rgb, 3>;

// Simulations of the two commonest colour-vision deficiencies at full strength, on linear RGB.
constexpr Matrix kDeuteranopia = {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kProtanopia = {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// CIELAB of a colour as such an eye sees it (D65).
Rgb SeenLab(Color c, const Matrix& m) {
  Rgb lin = {Linear(c.r), Linear(c.g), Linear(c.b)};
  Rgb s{};
  for (int i = 0; i < 3; ++i) s[i] = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0, 1.0);
  double x = (0.4124 * s[0] + 0.3576 * s[1] + 0.1805 * s[2]) / 0.95047;
  double y = 0.2126 * s[0] + 0.7152 * s[1] + 0.0722 * s[2];
  double z = (0.0193 * s[0] + 0.1192 * s[1] + 0.9505 * s[2]) / 1.08883;
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// The colour difference (CIE76) between two colours as that eye sees them: lightness and hue
// together; about 2 is just noticeable, above 40 is a different colour at a glance.
double SeenDifference(Color a, Color b, const Matrix& m) {
  Rgb la = SeenLab(a, m), lb = SeenLab(b, m);
  return std::sqrt(std::pow(la[0] - lb[0], 2) + std::pow(la[1] - lb[1], 2) + std::pow(la[2] - lb[2], 2));
}

struct Cast {
  std::unique_ptr<test::GameWorld> gw = test::MakeGameWorld();
  World& w = **gw;
  Cast() {
    Status s = gw->LoadSceneText(kCast);
    EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
    w.Tick(1.0f / 60);
  }
  Color Body(const std::string& who) {
    return w.FindObject(who)->GetInChildren<MeshRenderer>(true)->color;  // the rig on its Body
  }
  // The smallest difference between the band (hero, ally) and the other side (guard, boss).
  double Margin(const Matrix& m) {
    double least = 1e9;
    for (const char* friendName : {"Hero", "Ally"})
      for (const char* foeName : {"Guard", "Boss"}) least = std::min(least, SeenDifference(Body(friendName), Body(foeName), m));
    return least;
  }
};

constexpr double kClearMargin = 40;

}  // namespace

// With colour-safe sides the band and the guards stay apart for an eye without red or without
// green cones; the usual green against red does not.
TEST(ColourSafety, TheSidesDifferByAClearMarginUnderDeuteranopiaAndProtanopia) {
  Cast c;
  AccessibilitySettings& settings = AccessibilitySettings::Of(c.w);
  const Color usualAlly = c.Body("Ally"), usualGuard = c.Body("Guard");
  EXPECT_LT(SeenDifference(usualAlly, usualGuard, kDeuteranopia), kClearMargin) << "the usual look is the problem";

  ASSERT_TRUE(settings.SetColourSafe(true).ok());
  c.w.Tick(1.0f / 60);
  EXPECT_GT(c.Margin(kDeuteranopia), kClearMargin);
  EXPECT_GT(c.Margin(kProtanopia), kClearMargin);
  // And by shape: every guard wears a spiked helmet, no one of the band does.
  for (auto [who, helmet] : {std::pair{"Guard", true}, {"Boss", true}, {"Hero", false}, {"Ally", false}}) {
    bool shown = false;
    for (MeshRenderer* r : c.w.FindObject(who)->GetAllInChildren<MeshRenderer>())
      shown |= r->mesh() == MeshKind::Cone;
    EXPECT_EQ(shown, helmet) << who;
  }

  ASSERT_TRUE(settings.SetColourSafe(false).ok());
  c.w.Tick(1.0f / 60);
  EXPECT_EQ(c.Body("Ally").g, usualAlly.g) << "off, the usual look returns";
  EXPECT_EQ(c.Body("Guard").r, usualGuard.r);
  for (MeshRenderer* r : c.w.FindObject("Guard")->GetAllInChildren<MeshRenderer>()) EXPECT_NE(r->mesh(), MeshKind::Cone);
}
