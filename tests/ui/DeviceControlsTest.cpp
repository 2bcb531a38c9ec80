#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/TextLabel.h"
#include "platform/widgets/UiLayout.h"
#include "platform/widgets/UiRect.h"
#include "support/GameTestSupport.h"
#include "tutorials/FirstSceneTutorial.h"
#include "tutorials/Tutorials.h"
#include "ui/DeviceHint.h"
#include "ui/HUDPage.h"
#include "ui/MenuInput.h"
#include "ui/UI_Manager.h"
#include "util/Timing.h"

using namespace rescue;
using QV::UI::UI_Manager;

namespace {

const std::string kLevel = std::string(RESCUE_TEST_FIXTURES) + "/game/level.json";
constexpr float kDt = 1.0f / 60;
using Control = std::variant<Key, PadButton>;

// The fixture level with its page set, its play area and the hero (walk 4, run 7), menu up.
struct Level {
  std::unique_ptr<test::GameWorld> gw = test::MakeGameWorld();
  World& w = **gw;
  Level() {
    Status s = gw->LoadSceneFile(kLevel);
    EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
    for (Timing* t : w.FindAll<Timing>(true)) t->SetEnabled(false);
    w.Tick(kDt);
  }
  UI_Manager& ui() { return *UI_Manager::instance; }
  GameManager& gm() { return *GameManager::instance; }
  PlayerController& hero() { return *gm().player; }
  std::string focused() { return w.FindFirst<MenuInput>()->focused(); }
  void Send(Control c, bool down) {
    if (auto* k = std::get_if<Key>(&c)) w.input().QueueKey(*k, down);
    else w.input().QueueButton(std::get<PadButton>(c), down);
    w.Tick(kDt);
  }
  void Tap(Control c) {
    Send(c, true);
    Send(c, false);
  }
  void Play() {
    ASSERT_TRUE(UiLayout::ClickButton(w, "PlayButton").ok());
    w.Tick(kDt);
    ASSERT_EQ(ui().topPage(), "HUDPage");
  }
};

}  // namespace

// Every run binding acts as a finger on the play area: the press runs and boosts, the release walks.
TEST(DeviceControls, EachRunBindingHoldsToRunAndTaps) {
  for (Control c : {Control{Key::Up}, Control{Key::W}, Control{Key::Return}, Control{PadButton::A},
                    Control{PadButton::RightTrigger}}) {
    SCOPED_TRACE(c.index() == 0 ? KeyName(std::get<Key>(c)) : PadButtonName(std::get<PadButton>(c)));
    Level l;
    l.Play();
    l.gw->Run(0.5f);
    ASSERT_FLOAT_EQ(l.hero().speed, 4);
    l.Send(c, true);
    EXPECT_FLOAT_EQ(l.hero().speed, 7);
    EXPECT_NEAR(l.gm().attackSpeedBoostTimer, 1, 0.02f) << "the press is a tap";
    l.gw->Run(1.2f);
    EXPECT_FLOAT_EQ(l.hero().speed, 7) << "running while held";
    EXPECT_LT(l.gm().attackSpeedBoostTimer, 0) << "the hold is one tap, not one per frame";
    l.Send(c, false);
    EXPECT_FLOAT_EQ(l.hero().speed, 4);
  }
}

TEST(DeviceControls, TheBandWalksOnlyWhenTheLastRunControlIsLetGo) {
  {
  Level l;
  l.Play();
  l.Send(Key::W, true);
  l.Send(PadButton::A, true);
  EXPECT_NEAR(l.gm().attackSpeedBoostTimer, 1, 0.02f);
  l.Send(Key::W, false);
  EXPECT_FLOAT_EQ(l.hero().speed, 7) << "A is still held";
  // A page over the play area takes the keys, but a release still reaches the band.
  ASSERT_TRUE(UiLayout::ClickButton(l.w, "PauseButton").ok());
  l.w.Tick(kDt);
  ASSERT_EQ(l.ui().topPage(), "PausePage");
  l.Send(PadButton::A, false);
  l.Tap(Key::Escape);
  ASSERT_EQ(l.ui().topPage(), "HUDPage");
  EXPECT_FLOAT_EQ(l.hero().speed, 4);
  }
  // On the menu the keys choose buttons and never reach the band.
  Level menu;
  menu.gm().StartLevel();  // the hero may run, but the menu covers the play area
  const float boost = menu.gm().attackSpeedBoostTimer;
  menu.Send(Key::Up, true);
  EXPECT_FLOAT_EQ(menu.hero().speed, 4);
  EXPECT_LT(menu.gm().attackSpeedBoostTimer, boost) << "no tap either";
}

// Arrows or the d-pad move the focus over the open page's buttons and its items', Enter or A
// clicks on release; the ring follows the focus while keys or buttons were used last.
TEST(DeviceControls, MenusAreChosenWithArrowsAndEnterOrTheDpadAndA) {
  Level l;
  EXPECT_EQ(l.focused(), "PlayButton") << "a page starts on its own first button";
  SceneObject& ring = *l.w.FindObject("FocusRing");
  EXPECT_FALSE(ring.activeSelf()) << "no ring for a pointer player";
  l.Tap(Key::Down);
  EXPECT_EQ(l.focused(), "SettingsButton") << "then its items' buttons";
  EXPECT_TRUE(ring.activeSelf());
  Rect at = *UiLayout::ScreenRect(*l.w.FindObject("SettingsButton")->Get<UiRect>());
  Rect drawn = *UiLayout::ScreenRect(*ring.Get<UiRect>());
  EXPECT_NEAR(drawn.x + drawn.width / 2, at.x + at.width / 2, 0.5f);
  EXPECT_NEAR(drawn.y + drawn.height / 2, at.y + at.height / 2, 0.5f);
  EXPECT_GT(drawn.width, at.width);
  l.Tap(Key::Down);
  EXPECT_EQ(l.focused(), "PlayButton") << "round again";
  l.Tap(PadButton::DpadUp);
  EXPECT_EQ(l.focused(), "SettingsButton");

  l.Send(PadButton::A, true);
  EXPECT_EQ(l.ui().topPage(), "MenuPage") << "the press alone clicks nothing";
  EXPECT_TRUE(l.w.FindObject("SettingsButton")->Get<Button>()->pressed());
  l.Send(PadButton::A, false);
  ASSERT_EQ(l.ui().topPage(), "SettingPage");
  EXPECT_EQ(l.focused(), "SoundButton");
  l.Tap(PadButton::B);
  ASSERT_EQ(l.ui().topPage(), "MenuPage") << "B is back";
  EXPECT_TRUE(ring.activeSelf());
  l.w.input().QueuePointer({0, {10, 10}, true});
  l.w.input().QueuePointer({0, {10, 10}, false});
  l.w.Tick(kDt);
  EXPECT_FALSE(ring.activeSelf()) << "a finger hides the ring again";

  // Sliding off before letting go cancels the press.
  l.Send(Key::Return, true);
  l.Tap(Key::Down);
  l.Send(Key::Return, false);
  EXPECT_EQ(l.ui().topPage(), "MenuPage");
  l.Tap(Key::Up);
  l.Tap(Key::Return);
  EXPECT_EQ(l.ui().topPage(), "HUDPage");
  EXPECT_FALSE(ring.activeSelf()) << "the HUD has keys of its own, no focus";
}

// Start pauses and resumes; Y presses the super-power button, so the gauge decides as for a finger.
TEST(DeviceControls, StartPausesAndResumesAndYUsesAFullGauge) {
  Level l;
  l.Play();
  l.Tap(PadButton::Start);
  ASSERT_EQ(l.ui().topPage(), "PausePage");
  EXPECT_EQ(l.w.clock().timeScale(), 0);
  EXPECT_EQ(l.focused(), "ResumeButton");
  l.Tap(PadButton::Start);
  ASSERT_EQ(l.ui().topPage(), "HUDPage");
  EXPECT_EQ(l.w.clock().timeScale(), 1);

  HUDPage& hud = *HUDPage::instance;
  hud.superPowerBtnParent->SetActive(true);
  l.gm().superPowerProgress = 2;
  hud.SetSuperPowerBtn();
  l.Tap(PadButton::Y);
  EXPECT_EQ(l.gm().superPowerProgress, 2) << "an empty gauge releases nothing";
  l.gm().CheckSuperPowerActivate();
  ASSERT_EQ(hud.superPowerBtn->ListenerCount(), 1);
  l.Tap(PadButton::Y);
  EXPECT_EQ(l.gm().superPowerProgress, 0);
  EXPECT_EQ(hud.superPowerBtn->ListenerCount(), 0) << "one full gauge, one blast";
}

// The hints speak of the device used last: a hand and "TAP", an arrow key, or the A button.
TEST(DeviceControls, HintsFollowTheDeviceUsedLast) {
  Level l;
  l.Play();
  SceneObject& tap = *l.w.FindObject("TapFast");
  tap.SetActive(true);
  l.w.Tick(kDt);
  DeviceHint& hint = *tap.Get<DeviceHint>();
  Image& icon = *hint.icon;
  TextLabel& caption = *hint.iconCaption;
  struct Case {
    Control control;
    std::string device, sprite, caption, text;
  };
  const Case cases[] = {{PadButton::A, "gamepad", "pad_button", "A", "PRESS FAST!"},
                        {Key::W, "keyboard", "key_up", "", "PRESS FAST!"}};
  for (const Case& c : cases) {
    l.Tap(c.control);
    EXPECT_EQ(hint.device(), c.device);
    EXPECT_EQ(icon.sprite(), c.sprite);
    EXPECT_EQ(caption.text(), c.caption);
    EXPECT_NE(hint.text->text().find(c.text), std::string::npos) << hint.text->text();
  }
  l.w.input().QueuePointer({0, {414, 800}, true});
  l.w.input().QueuePointer({0, {414, 800}, false});
  l.w.Tick(kDt);
  EXPECT_EQ(icon.sprite(), "hand");
  EXPECT_NE(hint.text->text().find("TAP FAST!"), std::string::npos) << "the authored text comes back";

  // A hint that was hidden while the device changed shows the right one when it comes back.
  SceneObject& badge = *l.w.FindObject("SuperPowerBadge");
  HUDPage::instance->superPowerBtnParent->SetActive(false);
  l.Tap(PadButton::X);
  HUDPage::instance->superPowerBtnParent->SetActive(true);
  EXPECT_EQ(badge.Get<DeviceHint>()->iconCaption->text(), "Y");
  EXPECT_TRUE(badge.Get<DeviceHint>()->icon->object().activeSelf());
  l.w.input().QueuePointer({0, {414, 800}, true});
  l.w.Tick(kDt);
  EXPECT_FALSE(badge.Get<DeviceHint>()->icon->object().activeSelf()) << "a finger needs no key badge";
}

// The first level's super-power lesson says "press space" or "press Y": either ends it, as a
// finger's press does, and the game runs again.
TEST(DeviceControls, SpaceOrYEndsTheSuperPowerLesson) {
  for (Control c : {Control{Key::Space}, Control{PadButton::Y}}) {
    auto gw = test::MakeGameWorld();
    World& w = **gw;
    Status s = gw->LoadSceneFile(std::string(RESCUE_SOURCE_ASSETS) + "/scenes/Level 1.json");
    ASSERT_TRUE(s.ok()) << s.error();
    w.Tick(kDt);
    ASSERT_TRUE(UiLayout::ClickButton(w, "PlayButton").ok());
    w.Tick(kDt);
    FirstSceneTutorial& lesson = *FirstSceneTutorial::instance;
    lesson.StopTutorial();  // the run lesson the start asked for
    lesson.tutIndex = 2;
    lesson.playTutorial(TutorialKind::SUPERPOWER);
    ASSERT_TRUE(lesson.tutIsPlaying);
    ASSERT_EQ(w.clock().timeScale(), 0);
    if (auto* k = std::get_if<Key>(&c)) w.input().QueueKey(*k, true);
    else w.input().QueueButton(std::get<PadButton>(c), true);
    w.Tick(kDt);
    EXPECT_FALSE(lesson.tutIsPlaying);
    EXPECT_EQ(w.clock().timeScale(), 1);
  }
}
