#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "characters/CharacterAnimation.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/loading/SceneManager.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/TextLabel.h"
#include "platform/widgets/UiLayout.h"
#include "platform/widgets/UiRect.h"
#include "progression/SaveOrLoadManager.h"
#include "support/GameTestSupport.h"
#include "ui/AlliesCount_Item.h"
#include "ui/CoinBar_Item.h"
#include "ui/HUDPage.h"
#include "ui/LosePage.h"
#include "ui/MenuPage.h"
#include "ui/PausePage.h"
#include "ui/SettingPage.h"
#include "ui/UI_Manager.h"
#include "ui/WinPage.h"
#include "util/Timing.h"
#include "support/TempDir.h"

using namespace rescue;
using QV::UI::QV_Page;
using QV::UI::UI_Manager;

namespace {

const std::string kLevel = std::string(RESCUE_TEST_FIXTURES) + "/game/level.json";
constexpr float kDt = 1.0f / 60;

// The fixture level with the page set, after its first frame (the menu is up).
struct Level {
  std::unique_ptr<test::GameWorld> gw = test::MakeGameWorld();
  World& w = **gw;
  Level() {
    Status s = gw->LoadSceneFile(kLevel);
    EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
    // The play-testing time switch writes the time scale every frame and would undo the pause.
    for (Timing* t : w.FindAll<Timing>(true)) t->SetEnabled(false);
    w.Tick(kDt);
  }
  UI_Manager& ui() { return *UI_Manager::instance; }
  GameManager& gm() { return *GameManager::instance; }
  SaveOrLoadManager& save() { return *SaveOrLoadManager::instance; }
  std::set<std::string> Visible() {
    std::set<std::string> names;
    for (auto& p : ui().allPages)
      if (p && p->object().activeSelf()) names.insert(p->object().name());
    return names;
  }
  std::set<std::string> VisibleItems() {
    std::set<std::string> names;
    for (auto& i : ui().allItems)
      if (i && i->object().activeSelf()) names.insert(i->object().name());
    return names;
  }
  // Presses and releases a button as a finger would, then lets the frame route it.
  void Click(const std::string& name) {
    Status s = UiLayout::ClickButton(w, name);
    ASSERT_TRUE(s.ok()) << s.error();
    w.Tick(kDt);
  }
  Button& ButtonNamed(const std::string& name) { return *w.FindObject(name)->Get<Button>(); }
  void Play() { Click("PlayButton"); }
};

}  // namespace

TEST(Pages, TheMenuIsTheOnlyPageAtTheStart) {
  Level l;
  EXPECT_EQ(l.Visible(), std::set<std::string>{"MenuPage"});
  ASSERT_EQ(l.ui().openPages().size(), 1u);
  EXPECT_EQ(l.ui().topPage(), "MenuPage");
  EXPECT_EQ(l.VisibleItems(), std::set<std::string>{"SettingsItem"});
  EXPECT_EQ(MenuPage::instance.get(), l.ui().GetPageOfType<MenuPage>());
}

// Opening any page closes the one before, with its items; the page's own items come with it.
TEST(Pages, OnePageAtATimeWithItsItems) {
  Level l;
  const std::map<std::string, std::set<std::string>> items = {
      {"MenuPage", {"SettingsItem"}}, {"HUDPage", {"CoinBar", "BandCounter"}}, {"PausePage", {}},
      {"LosePage", {}}, {"WinPage", {"CoinBar"}}, {"SettingPage", {}}};
  for (int round = 0; round < 2; ++round)
    for (auto& page : l.ui().allPages) {
      const std::string name = page->object().name();
      SCOPED_TRACE(name);
      l.ui().OpenPage(page);
      l.w.Tick(kDt);
      EXPECT_EQ(l.Visible(), std::set<std::string>{name});
      EXPECT_EQ(l.ui().openPages().size(), 1u);
      EXPECT_EQ(l.VisibleItems(), items.at(name));
    }
  l.w.clock().SetTimeScale(1);
}

// Back: the menu quits; any other page falls back to the HUD in a level, else to the menu.
TEST(Pages, BackNavigationFromEveryPage) {
  struct Case {
    const char* page;
    bool inLevel;
    const char* after;  // empty: the game quits
  };
  for (Case c : {Case{"MenuPage", false, ""}, Case{"HUDPage", true, "HUDPage"}, Case{"PausePage", true, "HUDPage"},
                 Case{"LosePage", true, "HUDPage"}, Case{"LosePage", false, "MenuPage"}, Case{"WinPage", false, "MenuPage"},
                 Case{"SettingPage", false, "MenuPage"}, Case{"SettingPage", true, "HUDPage"}}) {
    SCOPED_TRACE(std::string(c.page) + (c.inLevel ? " in a level" : " outside a level"));
    Level l;
    if (c.inLevel) l.Play();
    for (auto& p : l.ui().allPages)
      if (p->object().name() == c.page) l.ui().OpenPage(p);
    l.w.app().RaiseBack();  // Escape in the window, "back" in scripts
    l.w.Tick(kDt);
    if (std::string(c.after).empty()) {
      EXPECT_TRUE(l.w.app().quitRequested());
      continue;
    }
    EXPECT_FALSE(l.w.app().quitRequested());
    EXPECT_EQ(l.ui().topPage(), c.after);
    EXPECT_EQ(l.Visible(), std::set<std::string>{c.after});
    EXPECT_EQ(l.w.clock().timeScale(), 1.0f);
  }
}

TEST(Pages, PlayStartsTheLevelAndOpensTheHud) {
  Level l;
  l.save().SetCurrentLevel(3);
  l.Play();
  EXPECT_TRUE(l.gm().GameIsOnStream);
  EXPECT_TRUE(l.gm().canEnd) << "StartLevel ran";
  EXPECT_TRUE(l.gm().player->canRun);
  EXPECT_EQ(l.ui().topPage(), "HUDPage");
  EXPECT_EQ(l.w.FindObject("DungeonName")->Get<TextLabel>()->text(), "Dungeon 3");
  EXPECT_FALSE(l.w.FindObject("SuperPower")->activeSelf()) << "the wave start hides the super-power area";
}

// Pause freezes game time; resume brings the HUD back, refreshed, with time running again.
TEST(Pages, PauseThenResumeRestoresTimeAndRefreshesTheHud) {
  Level l;
  l.Play();
  l.Click("PauseButton");
  EXPECT_EQ(l.ui().topPage(), "PausePage");
  EXPECT_EQ(l.w.clock().timeScale(), 0.0f);
  const double frozenAt = l.w.clock().time();
  l.gw->Run(0.5f);
  EXPECT_EQ(l.w.clock().time(), frozenAt);
  l.save().SetCurrentLevel(7);
  l.Click("ResumeButton");
  EXPECT_EQ(l.ui().topPage(), "HUDPage");
  EXPECT_EQ(l.w.clock().timeScale(), 1.0f);
  EXPECT_EQ(l.w.FindObject("DungeonName")->Get<TextLabel>()->text(), "Dungeon 7") << "the HUD refreshed on reopening";
  // A second pause wires each button once.
  l.Click("PauseButton");
  l.ui().OpenPage(Ref<QV_Page>(PausePage::instance.get()));
  EXPECT_EQ(l.ButtonNamed("ResumeButton").ListenerCount(), 1);
  EXPECT_EQ(l.ButtonNamed("RestartButton").ListenerCount(), 1);
  EXPECT_EQ(l.ButtonNamed("PauseButton").ListenerCount(), 1);
}

// Looking away from a level (the window loses focus or is minimised) pauses it; coming back
// leaves it paused until RESUME. Elsewhere the page stays as it is.
TEST(Pages, LosingFocusPausesARunningLevelOnly) {
  struct Case {
    const char* what;
    bool play;
    float timeScale;    // a lesson stops time itself
    const char* after;  // the top page once focus is lost and back
  };
  for (Case c : {Case{"a running level", true, 1, "PausePage"}, Case{"the menu", false, 1, "MenuPage"},
                 Case{"a lesson", true, 0, "HUDPage"}}) {
    SCOPED_TRACE(c.what);
    Level l;
    if (c.play) l.Play();
    l.w.clock().SetTimeScale(c.timeScale);
    l.w.app().RaiseFocus(false);
    l.w.Tick(kDt);
    l.w.app().RaiseFocus(true);
    l.w.Tick(kDt);
    EXPECT_EQ(l.ui().topPage(), c.after);
    EXPECT_EQ(l.Visible(), std::set<std::string>{c.after});
    EXPECT_EQ(l.w.clock().timeScale(), std::string(c.after) == "PausePage" ? 0.0f : c.timeScale);
  }
  Level l;
  l.Play();
  l.w.app().RaiseFocus(false);
  l.w.app().RaiseFocus(false);  // minimised after losing focus: still one pause page
  const double frozenAt = l.w.clock().time();
  l.gw->Run(0.5f);
  EXPECT_EQ(l.w.clock().time(), frozenAt);
  EXPECT_EQ(l.ui().openPages().size(), 1u);
  l.Click("ResumeButton");
  EXPECT_EQ(l.ui().topPage(), "HUDPage");
  l.gw->Run(0.5f);
  EXPECT_GT(l.w.clock().time(), frozenAt);
}

// Restart from the pause page reloads the level: a new scene, time running, the menu up.
TEST(Pages, RestartFromPauseReloadsWithTimeRunning) {
  Level l;
  l.Play();
  GameManager* before = &l.gm();
  l.Click("PauseButton");
  l.Click("RestartButton");
  l.w.Tick(kDt);
  ASSERT_NE(GameManager::instance.get(), nullptr);
  EXPECT_NE(GameManager::instance.get(), before);
  EXPECT_FALSE(l.gm().GameIsOnStream);
  EXPECT_EQ(l.w.clock().timeScale(), 1.0f);
  EXPECT_EQ(l.ui().topPage(), "MenuPage");
}

// Three kills arm the button, once however often it is refreshed; a click releases the blast
// and empties it, and a second click before the next three kills does nothing.
TEST(Pages, SuperPowerButtonArmsAtThreeKillsAndEmptiesOnUse) {
  Level l;
  l.Play();
  HUDPage& hud = *HUDPage::instance;
  hud.superPowerBtnParent->SetActive(true);  // as the hero shows it when he reaches a guard
  Image& gauge = *hud.spImage;
  Button& button = *hud.superPowerBtn;
  for (int kills = 1; kills <= 2; ++kills) {
    l.gm().CheckSuperPowerActivate();
    EXPECT_FLOAT_EQ(gauge.fillAmount(), kills / 3.0f);
    EXPECT_EQ(button.ListenerCount(), 0);
    EXPECT_FALSE(hud.spReadyGlow->activeSelf());
  }
  l.gm().CheckSuperPowerActivate();
  EXPECT_FLOAT_EQ(gauge.fillAmount(), 1);
  EXPECT_EQ(button.ListenerCount(), 1);
  EXPECT_TRUE(hud.spReadyGlow->activeSelf());
  EXPECT_TRUE(hud.spBtnAnimator->enabled()) << "the ready animation plays only while armed";
  hud.SetSuperPowerBtn();
  l.gm().CheckSuperPowerActivate();
  EXPECT_EQ(button.ListenerCount(), 1) << "refreshing a full gauge keeps one listener";
  EXPECT_FLOAT_EQ(gauge.fillAmount(), 1) << "four kills still read full";

  PlayerController& hero = *l.gm().player;
  ASSERT_FALSE(hero.canAttack);
  l.Click("SuperPowerButton");
  EXPECT_EQ(l.gm().superPowerProgress, 0);
  EXPECT_FLOAT_EQ(gauge.fillAmount(), 0);
  EXPECT_EQ(button.ListenerCount(), 0);
  EXPECT_FALSE(hud.spReadyGlow->activeSelf());
  EXPECT_FALSE(hud.spBtnAnimator->enabled());
  l.gw->Run(1.5f);
  EXPECT_TRUE(hero.canAttack) << "the hero's blast ran to its end";
  l.gm().superPowerProgress = 2;
  l.Click("SuperPowerButton");
  EXPECT_EQ(l.gm().superPowerProgress, 2) << "an empty button does nothing";
}

namespace {
struct Pour {
  int total, potions;
  int levelAfter;
  float lower, upper, value;
};
}  // namespace

// The whole gain is saved at once; the bar then fills potion by potion, levelling up at each full
// bar, and the counter counts down to zero before the next-level button comes.
TEST(Pages, WinPagePoursPotionsIntoTheExperienceBar) {
  for (Pour c : {Pour{0, 10, 0, 0, 15, 10}, Pour{10, 10, 1, 15, 34, 20}, Pour{20, 9, 1, 34, 79, 34},
                 Pour{15, 1, 1, 15, 34, 15}, Pour{0, 40, 2, 34, 79, 40}, Pour{0, 0, 0, 0, 15, 0}}) {
    SCOPED_TRACE(std::to_string(c.total) + " + " + std::to_string(c.potions));
    Level l;
    l.save().SetPlayerXp(c.total);
    l.Play();
    l.gm().player->canRun = false;  // the win page comes at the level's end: no potion is picked up while it pours
    l.gm().thisLevelPotionAchivedCount = c.potions;
    l.ui().OpenPage(Ref<QV_Page>(WinPage::instance.get()));
    EXPECT_EQ(l.save().PlayerXp(), c.total + c.potions) << "saved before the bar moves";
    WinPage& win = *WinPage::instance;
    EXPECT_FALSE(win.nextLevelBtnParent->activeSelf());
    for (int i = 0; i < 2000 && !win.finished(); ++i) l.w.Tick(0.05f);
    ASSERT_TRUE(win.finished());
    Slider& bar = *win.potionProgressBar;
    EXPECT_EQ(l.save().PlayerLevel(), c.levelAfter);
    EXPECT_EQ(l.w.FindObject("PlayerLevel")->Get<TextLabel>()->text(), "Level " + std::to_string(c.levelAfter + 1));
    EXPECT_FLOAT_EQ(bar.minValue(), c.lower);
    EXPECT_FLOAT_EQ(bar.maxValue(), c.upper);
    EXPECT_FLOAT_EQ(bar.value(), c.value);
    EXPECT_EQ(l.w.FindObject("Numbers")->Get<TextLabel>()->text(),
              std::to_string(int(c.value)) + " / " + std::to_string(int(c.upper)));
    EXPECT_EQ(l.gm().thisLevelPotionAchivedCount, 0);
    EXPECT_EQ(l.w.FindObject("CoinBar")->GetInChildren<TextLabel>()->text(), "0");
    EXPECT_TRUE(win.nextLevelBtnParent->activeSelf());
    EXPECT_FALSE(win.replayBtnParent->activeSelf());
    EXPECT_EQ(l.save().PlayerXp(), c.total + c.potions);
  }
}

// Leaving the win page mid-pour keeps the whole gain but only the level-ups already shown.
TEST(Pages, LeavingThePouringKeepsTheGainAndTheLevelUpsShownSoFar) {
  Level l;
  l.save().SetPlayerXp(0);
  l.save().SetPlayerLevel(0);
  l.Play();
  l.gm().player->canRun = false;
  l.gm().thisLevelPotionAchivedCount = 40;  // marks 15 and 34: two level-ups if it runs to the end
  l.ui().OpenPage(Ref<QV_Page>(WinPage::instance.get()));
  for (int i = 0; i < 2000 && l.save().PlayerLevel() < 1; ++i) l.w.Tick(0.05f);
  ASSERT_EQ(l.save().PlayerLevel(), 1);
  l.ui().OpenPage(l.ui().hud);  // the win page is hidden: its routine stops
  l.gw->Run(10);
  EXPECT_EQ(l.save().PlayerLevel(), 1);
  EXPECT_EQ(l.save().PlayerXp(), 40);
  EXPECT_FALSE(WinPage::instance->finished());
}

// A page listed twice opens twice (and is pushed twice); the lookups take the first of a kind.
TEST(Pages, APageListedTwiceIsPushedTwiceAndLookupsTakeTheFirst) {
  Level l;
  Ref<QV_Page> lose(LosePage::instance.get());
  l.ui().allPages.push_back(lose);
  l.ui().OpenPage(lose);
  EXPECT_EQ(l.ui().openPages().size(), 2u);
  EXPECT_EQ(l.Visible(), std::set<std::string>{"LosePage"});
  l.ui().OnBackPressed();
  EXPECT_EQ(l.ui().openPages().size(), 1u) << "a page still on the stack: back stops there";
  EXPECT_TRUE(l.Visible().empty());

  CoinBar_Item* first = nullptr;
  for (auto& item : l.ui().allItems)
    if (!first) first = dynamic_cast<CoinBar_Item*>(item.get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(l.ui().GetItemOfType<CoinBar_Item>(), first);
  EXPECT_NE(l.ui().GetItemOfType<AlliesCount_Item>(), nullptr);
  l.ui().allItems.clear();
  EXPECT_EQ(l.ui().GetItemOfType<CoinBar_Item>(), nullptr);
  EXPECT_EQ(l.ui().GetPageOfType<LosePage>(), LosePage::instance.get());
}

// Next level adds exactly one level, even when tapped twice, and heads for the loading scene.
TEST(Pages, NextLevelAddsOneAndGoesThroughTheLoadingScene) {
  Level l;
  l.save().SetCurrentLevel(4);
  l.Play();
  l.gm().thisLevelPotionAchivedCount = 0;
  l.ui().OpenPage(Ref<QV_Page>(WinPage::instance.get()));
  for (int i = 0; i < 200 && !WinPage::instance->finished(); ++i) l.w.Tick(0.05f);
  l.Click("NextLevelButton");
  EXPECT_EQ(l.ButtonNamed("NextLevelButton").ListenerCount(), 0);
  l.ButtonNamed("NextLevelButton").Click();
  EXPECT_EQ(l.save().CurrentLevel(), 5);
  bool sawLoading = false;
  for (int i = 0; i < 30 && !sawLoading; ++i) {
    l.w.Tick(kDt);
    sawLoading = l.w.scenes().activeSceneName() == "Loading";
  }
  EXPECT_TRUE(sawLoading);
}

// A level opened directly on a fresh save counts as the level its scene is named after: the menu
// and the HUD name that dungeon (never "Dungeon -1") and next level saves the one after it.
TEST(Pages, OnAFreshSaveTheLevelNumberComesFromTheSceneName) {
  const struct {
    const char* name;
    int number;
  } cases[] = {{"Level 7", 7}, {"Level 12", 12}, {"Test Level", 1}, {"Level 0", 1}, {"Level 99999999999", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto gw = test::MakeGameWorld();
    std::ifstream in(kLevel);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    text.replace(text.find("\"Test Level\""), 12, std::string("\"") + c.name + "\"");
    ASSERT_TRUE(gw->LoadSceneText(text).ok());
    World& w = **gw;
    for (Timing* t : w.FindAll<Timing>(true)) t->SetEnabled(false);
    w.Tick(kDt);
    ASSERT_EQ(SaveOrLoadManager::instance->CurrentLevel(), -1) << "a fresh save";
    const std::string dungeon = "Dungeon " + std::to_string(c.number);
    EXPECT_EQ(MenuPage::instance->levelNameText->text(), dungeon);
    ASSERT_TRUE(UiLayout::ClickButton(w, "PlayButton").ok());
    w.Tick(kDt);
    EXPECT_EQ(w.FindObject("DungeonName")->Get<TextLabel>()->text(), dungeon);
    UI_Manager::instance->OpenPage(Ref<QV_Page>(WinPage::instance.get()));
    for (int i = 0; i < 200 && !WinPage::instance->finished(); ++i) w.Tick(0.05f);
    w.FindObject("NextLevelButton")->Get<Button>()->Click();
    EXPECT_EQ(SaveOrLoadManager::instance->CurrentLevel(), c.number + 1);
  }
}

// Sound and music switch at once and are kept beside the window's size, which stays.
TEST(Pages, SettingsSwitchesActAtOnceAndAreKept) {
  TempDir dir;
  std::ofstream(dir.path() / "settings.json") << R"({ "window": { "width": 600, "height": 1100 } })";
  Level l;
  AudioService& audio = *l.w.Service<AudioService>();
  audio.UseSettingsDirectory(dir.path());
  AudioSource& music = *l.w.FindObject("Music")->Get<AudioSource>();
  EXPECT_TRUE(music.IsPlaying()) << "the level has its music";
  EXPECT_GT(audio.SettingsFor(music).gain, 0.0f);
  l.Click("SettingsButton");
  ASSERT_EQ(l.ui().topPage(), "SettingPage");
  EXPECT_EQ(l.w.FindObject("SoundButton")->GetAllInChildren<TextLabel>().back()->text(), "ON");
  l.Click("SoundButton");
  EXPECT_FALSE(audio.soundOn());
  EXPECT_EQ(audio.mixer().GainFor("SFX"), 0.0f);
  EXPECT_EQ(audio.mixer().GainFor(""), 0.0f);
  EXPECT_GT(audio.mixer().GainFor("Music"), 0.0f);
  EXPECT_EQ(l.w.FindObject("SoundButton")->GetAllInChildren<TextLabel>().back()->text(), "OFF");
  EXPECT_GT(audio.SettingsFor(music).gain, 0.0f) << "sound off leaves the music";
  l.Click("MusicButton");
  EXPECT_EQ(audio.mixer().GainFor("Music"), 0.0f);
  EXPECT_EQ(audio.SettingsFor(music).gain, 0.0f);
  Json file = Json::parse(std::ifstream(dir.path() / "settings.json"));
  EXPECT_EQ(file["sound"], (Json{{"sound", false}, {"music", false}}));
  EXPECT_EQ(file["window"]["width"], 600);

  Level next;
  AudioService& again = *next.w.Service<AudioService>();
  EXPECT_TRUE(again.soundOn());
  again.UseSettingsDirectory(dir.path());
  EXPECT_FALSE(again.soundOn());
  EXPECT_FALSE(again.musicOn());

  l.Click("SettingsBackButton");
  EXPECT_EQ(l.ui().topPage(), "MenuPage");
}

// A switch shows its state by more than its word: the knob crosses to the other end of its track,
// the track's colour changes and the icon dims; switching back restores the look exactly.
TEST(Pages, SwitchesLookDifferentOnAndOff) {
  TempDir dir;
  Level l;
  l.w.Service<AudioService>()->UseSettingsDirectory(dir.path());
  l.Click("SettingsButton");
  ASSERT_EQ(l.ui().topPage(), "SettingPage");
  struct Look {
    Rect knob, track;
    Color trackColor;
    float iconAlpha = 0;
    std::string word;
  };
  for (const std::string name : {"SoundButton", "MusicButton"}) {
    SCOPED_TRACE(name);
    SceneObject& button = *l.w.FindObject(name);
    auto look = [&] {
      Look k;
      for (UiRect* r : button.GetAllInChildren<UiRect>()) {
        if (r->object().name() == "Knob") k.knob = UiLayout::ScreenRect(*r).value_or(Rect{});
        if (r->object().name() == "Switch") {
          k.track = UiLayout::ScreenRect(*r).value_or(Rect{});
          k.trackColor = r->object().Get<Image>()->color();
        }
        if (r->object().name() == "Icon") k.iconAlpha = r->object().Get<Image>()->color().a;
        if (r->object().name() == "State") k.word = r->object().Get<TextLabel>()->text();
      }
      return k;
    };
    const Look on = look();
    l.Click(name);
    const Look off = look();
    l.Click(name);
    const Look back = look();
    EXPECT_EQ(on.word, "ON");
    EXPECT_EQ(off.word, "OFF");
    ASSERT_GT(on.knob.width, 0);
    // Inside the track each time, at its right end when on and its left end when off.
    for (const Look* k : {&on, &off}) {
      EXPECT_GE(k->knob.x, k->track.x);
      EXPECT_LE(k->knob.x + k->knob.width, k->track.x + k->track.width);
    }
    EXPECT_GT(on.knob.center().x, on.track.center().x);
    EXPECT_LT(off.knob.center().x, off.track.center().x);
    const float colourGap = std::abs(on.trackColor.r - off.trackColor.r) + std::abs(on.trackColor.g - off.trackColor.g) +
                            std::abs(on.trackColor.b - off.trackColor.b);
    EXPECT_GT(colourGap, 0.3f) << "the track keeps much the same colour";
    EXPECT_LT(off.iconAlpha, on.iconAlpha);
    EXPECT_EQ(back.knob, on.knob);
    EXPECT_EQ(back.word, on.word);
    EXPECT_EQ(back.iconAlpha, on.iconAlpha);
  }
}

// Each potion poured pops the potion by the bar, and the counter swells when its number changes.
TEST(Pages, PouringPopsThePotionAndTheCounter) {
  Level l;
  l.Play();
  l.gm().player->canRun = false;  // no potion picked up on the way meanwhile
  l.gm().thisLevelPotionAchivedCount = 5;
  UiRect& potion = *l.w.FindObject("XpPotion")->Get<UiRect>();
  TextLabel& counter = *l.w.FindObject("CoinBar")->GetInChildren<TextLabel>();
  const float size = potion.sizeDelta().x, font = counter.fontSize();
  l.ui().OpenPage(Ref<QV_Page>(WinPage::instance.get()));
  float biggest = 0, biggestFont = 0;
  for (int i = 0; i < 30; ++i) {
    l.w.Tick(kDt);
    biggest = std::max(biggest, potion.sizeDelta().x);
    biggestFont = std::max(biggestFont, counter.fontSize());
  }
  EXPECT_GT(biggest, size * 1.2f);
  EXPECT_GT(biggestFont, font * 1.2f);
  l.gw->Run(3);
  EXPECT_FLOAT_EQ(potion.sizeDelta().x, size) << "settles back";
  EXPECT_FLOAT_EQ(counter.fontSize(), font);
}
