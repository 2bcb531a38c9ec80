/*
 * Follows the accessibility switches from a button press or the settings file to what they change:
 * guard colour, text scale, particle density, camera shake and hit flash. The settings belong to a
 * World and are reached through AccessibilitySettings::Of. Each test applies them to its world
 * directly or through a temporary settings directory, so no state passes between worlds except
 * through that file. The reduced-motion tests run the same steps in a new world with the setting
 * off and on, and compare one value.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "characters/EnemyController.h"
#include "characters/HealthScript.h"
#include "game_flow/WaveController.h"
#include "platform/audio/AudioService.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleService.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/UiLayout.h"
#include "progression/AccessibilitySettings.h"
#include "support/GameTestSupport.h"
#include "ui/UI_Manager.h"
#include "util/Timing.h"
#include "support/TempDir.h"

using namespace rescue;

namespace {

const std::string kLevel = std::string(RESCUE_TEST_FIXTURES) + "/game/level.json";
constexpr float kDt = 1.0f / 60;

struct Level {
  std::unique_ptr<test::GameWorld> gw = test::MakeGameWorld();
  World& w = **gw;
  explicit Level(const std::filesystem::path& dataDir) {
    // The directory is given before the scene loads, so the stored switches are already known when
    // the scene's objects are made.
    AccessibilitySettings::Of(w).UseSettingsDirectory(dataDir);
    Status s = gw->LoadSceneFile(kLevel);
    // EXPECT is used because ASSERT returns from the function, which does not compile in a
    // constructor.
    EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
    for (Timing* t : w.FindAll<Timing>(true)) t->SetEnabled(false);
    w.Tick(kDt);
  }
  void Click(const std::string& name) {
    Status s = UiLayout::ClickButton(w, name);
    ASSERT_TRUE(s.ok()) << s.error();
    // The extra frame lets the change reach the scene before the caller checks it.
    w.Tick(kDt);
  }
  // The colour is returned by value, so one taken before a switch is pressed keeps the old look
  // for comparison.
  Color GuardBody() { return w.FindObject("Guard 0A")->GetInChildren<MeshRenderer>(true)->color; }
  float PageTextScale() { return w.FindObject("PageCanvas")->Get<Canvas>()->textScale(); }
};

}  // namespace

// The three switches act the moment they are pressed, are written beside the sound switches, and
// hold in the next run; off is the usual look.
TEST(Accessibility, SwitchesActAtOnceAndAreKeptAcrossRuns) {
  TempDir dir;
  // Sound starts as false so that the later check can tell whether saving merges into this file or
  // writes a new one without the entry.
  std::ofstream(dir.path() / "settings.json") << R"({ "sound": { "sound": false, "music": true } })";
  {
    // This level is destroyed at the end of the block, so the second one below can get its
    // settings only from the file.
    Level l(dir.path());
    const Color usualGuard = l.GuardBody();
    EXPECT_EQ(l.PageTextScale(), 1);
    EXPECT_EQ(l.w.Service<ParticleService>()->density(), 1);
    l.Click("SettingsButton");
    ASSERT_EQ(QV::UI::UI_Manager::instance->topPage(), "SettingPage");
    l.Click("ColourSafeButton");
    EXPECT_NE(l.GuardBody().r, usualGuard.r) << "the guards change colour at once";
    l.Click("LargerTextButton");
    EXPECT_FLOAT_EQ(l.PageTextScale(), 1.25f);
    l.Click("ReducedMotionButton");
    EXPECT_LT(l.w.Service<ParticleService>()->density(), 0.5f);
  }
  Json file = Json::parse(std::ifstream(dir.path() / "settings.json"));
  // The whole object is compared, so a missing key and an extra one both fail.
  EXPECT_EQ(file["accessibility"], (Json{{"colourSafe", true}, {"reducedMotion", true}, {"largerText", true}}));
  EXPECT_EQ(file["sound"]["sound"], false) << "the sound switches are kept as they were";

  Level again(dir.path());
  AccessibilitySettings& a = AccessibilitySettings::Of(again.w);
  EXPECT_TRUE(a.colourSafe() && a.reducedMotion() && a.largerText());
  EXPECT_FLOAT_EQ(again.PageTextScale(), 1.25f);
  EXPECT_LT(again.w.Service<ParticleService>()->density(), 0.5f);
  again.Click("SettingsButton");
  again.Click("LargerTextButton");
  // The same button works in both directions: the first run's press took the scale from 1 to 1.25,
  // and this one takes it back.
  EXPECT_EQ(again.PageTextScale(), 1) << "switched off, the text is its usual size again";
}

// A malformed entry keeps the usual look rather than stopping the game.
TEST(Accessibility, AMalformedEntryKeepsTheDefaults) {
  TempDir dir;
  // Each entry is judged by itself: the string is refused and leaves colourSafe off, the valid
  // largerText still counts, and the absent reducedMotion stays off.
  std::ofstream(dir.path() / "settings.json") << R"({ "accessibility": { "colourSafe": "yes", "largerText": true } })";
  auto gw = test::MakeGameWorld();
  AccessibilitySettings& a = AccessibilitySettings::Of(**gw);
  a.UseSettingsDirectory(dir.path());
  EXPECT_FALSE(a.colourSafe());
  EXPECT_TRUE(a.largerText());
  EXPECT_FALSE(a.reducedMotion());
}

// Reduced motion: the camera does not shake, and effects emit a share of their particles.
TEST(Accessibility, ReducedMotionStopsTheShakeAndThinsTheParticles) {
  for (bool reduced : {false, true}) {
    auto gw = test::MakeGameWorld();
    World& w = **gw;
    ASSERT_TRUE(AccessibilitySettings::Of(w).SetReducedMotion(reduced).ok());
    // The scene is set up so that each value has one source. The gain starts at 0, so a 10 can
    // come only from ShakeCamera; rate 0 and no play on creation leave the burst as the only
    // particles, and a lifetime of 5 s outlasts the single tick before they are counted.
    Status s = gw->LoadSceneText(R"({ "format": 1, "name": "Shake", "objects": [
      { "id": "cam", "name": "Cam", "components": [ { "type": "VirtualCamera" }, { "type": "CameraNoise", "amplitudeGain": 0 } ] },
      { "id": "wave", "name": "Wave", "components": [ { "type": "WaveController", "noise": { "ref": "cam" } } ] },
      { "id": "fx", "name": "Fx", "components": [ { "type": "ParticleEffect", "rate": 0, "burst": 40, "lifetime": 5,
                                                   "playOnCreate": false } ] } ] })");
    ASSERT_TRUE(s.ok()) << s.error();
    w.Tick(kDt);
    w.FindFirst<WaveController>()->ShakeCamera(0.5f, 10);
    EXPECT_EQ(w.FindFirst<CameraNoise>()->amplitudeGain, reduced ? 0 : 10);
    ParticleEffect& fx = *w.FindFirst<ParticleEffect>();
    fx.Play();
    w.Tick(kDt);
    // 14 of 40 is a share of 0.35, which fits the density below 0.5 expected by the switch test.
    EXPECT_EQ(fx.particles().size(), reduced ? 14u : 40u) << "a burst of 40, or its share";
  }
}

// Reduced motion: a blow no longer flashes the struck body white; its number still rises.
TEST(Accessibility, ReducedMotionLeavesTheHitFlashOut) {
  for (bool reduced : {false, true}) {
    auto gw = test::MakeGameWorld();
    ASSERT_TRUE(AccessibilitySettings::Of(**gw).SetReducedMotion(reduced).ok());
    Status s = gw->LoadSceneFile(kLevel);
    ASSERT_TRUE(s.ok()) << s.error();
    gw->Run(0.5f);
    EnemyController* guard = (*gw)->FindFirst<EnemyController>();
    ASSERT_TRUE(guard && guard->health && guard->rootMesh);
    guard->health->ApplyDamage(20);
    // No frame runs between the blow and this check, so the flash is read at its full starting
    // value of 1.
    EXPECT_EQ(guard->rootMesh->Get<MeshRenderer>()->flash, reduced ? 0 : 1);
  }
}
