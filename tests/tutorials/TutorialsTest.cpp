/*
 * Plays the lessons and the stored step sequences in loaded scenes, using button clicks, queued
 * touches and fixed ticks, and checks the overlays, the clock and the progress after each. Two
 * counters matter: tutIndex is back at 0 after every load and picks the lesson that may play next,
 * while the saved TutorialIndex survives a reload and goes up by one for each finished lesson. A
 * request for a lesson other than the next one is dropped, so the order of calls decides what
 * appears. A showing lesson or step holds the time scale at 0 until it is dismissed.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "platform/input/Input.h"
#include "platform/scene/Clock.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/UiLayout.h"
#include "progression/SaveOrLoadManager.h"
#include "support/GameTestSupport.h"
#include "tutorials/FirstSceneTutorial.h"
#include "tutorials/Sequence.h"
#include "tutorials/Tutorials.h"
#include "ui/HUDPage.h"
#include "util/Timing.h"

using namespace rescue;

namespace {

constexpr float kDt = 1.0f / 60;

// The test level with the lessons' overlays on top, as the first level carries them.
std::string TutorialLevel() {
  std::ifstream in(std::string(RESCUE_TEST_FIXTURES) + "/game/level.json");
  Json scene = Json::parse(in);
  scene["objects"].push_back({{"template", "templates/tutorials.json"}, {"id", "tutorial"}});
  return scene.dump();
}

struct Lessons {
  // Members are initialised in order of declaration, so gw has to stay above w, which refers into
  // it.
  std::unique_ptr<test::GameWorld> gw = test::MakeGameWorld();
  World& w = **gw;

  Lessons() { Load(); }
  // This is separate from the constructor because the ASSERT macros need a function returning
  // void. Tests also call it again to start a second play on the same world, where the saved
  // counter is kept.
  void Load() {
    Status s = gw->LoadSceneText(TutorialLevel());
    ASSERT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
    // The play-testing time switch would fight the frozen clock.
    for (Timing* t : w.FindAll<Timing>(true)) t->SetEnabled(false);
    w.Tick(kDt);
  }
  // The instance is read on each call and not stored, so after another Load these give the objects
  // of the new scene.
  FirstSceneTutorial& tut() { return *FirstSceneTutorial::instance; }
  SaveOrLoadManager& save() { return *SaveOrLoadManager::instance; }
  void Start() {
    ASSERT_TRUE(UiLayout::ClickButton(w, "PlayButton").ok());
    w.Tick(kDt);
  }
  void Touch() {
    // Press and release go into separate ticks, so the game sees the finger down for one whole
    // frame.
    w.input().QueuePointer(PointerEvent{0, Vec2{414, 700}, true});
    w.Tick(kDt);
    w.input().QueuePointer(PointerEvent{0, Vec2{414, 700}, false});
    w.Tick(kDt);
  }
  // Runs until a lesson shows, at most `seconds` of frames.
  bool RunUntilLesson(float seconds) {
    // The flag is tested before each tick, so this stops on the frame the lesson appears and runs
    // no frame if one is already up. With 1.2 s the limit is about 72 frames. A false result means
    // that no lesson came in that time.
    for (int i = 0; i < static_cast<int>(seconds / kDt) && !tut().tutIsPlaying; ++i) w.Tick(kDt);
    return tut().tutIsPlaying;
  }
  bool Shown(const char* overlay) { return w.FindObject(overlay)->activeSelf(); }
  Vec3 HeroAt() { return GameManager::instance->player->transform().position(); }
};

}  // namespace

TEST(FirstSceneTutorial, AFirstTimePlayerGetsEachLessonAtItsMomentWithTheGameFrozenUntilATouch) {
  Lessons l;
  EXPECT_EQ(l.save().TutorialIndex(), -1) << "a fresh install";
  for (const char* o : {"RunTutorial", "AttackTutorial", "SuperPowerTutorial"}) EXPECT_FALSE(l.Shown(o)) << o;
  l.Start();

  // Run: four seconds of play first; an early touch skips nothing.
  l.gw->Run(3.0f);
  l.Touch();
  EXPECT_FALSE(l.tut().tutIsPlaying);
  EXPECT_EQ(l.tut().tutIndex, 0);
  // The 3 s run and the two frames of Touch leave a little under 1 s to the four-second mark, so
  // 1.2 s is enough only if the early touch did not restart the wait.
  ASSERT_TRUE(l.RunUntilLesson(1.2f));
  EXPECT_TRUE(l.Shown("RunTutorial"));
  EXPECT_EQ(l.w.clock().timeScale(), 0);
  const Vec3 frozenAt = l.HeroAt();
  l.gw->Run(1.0f);
  // An exact comparison is right here: at time scale 0 the hero must not move at all.
  EXPECT_EQ(l.HeroAt().x, frozenAt.x) << "nothing moves under a lesson";
  l.Touch();
  EXPECT_FALSE(l.tut().tutIsPlaying);
  EXPECT_FALSE(l.Shown("RunTutorial"));
  EXPECT_EQ(l.w.clock().timeScale(), 1);
  EXPECT_EQ(l.tut().tutIndex, 1);
  // On a first play the saved value is one behind tutIndex: it went from -1 to 0 when the run
  // lesson ended, while tutIndex went from 0 to 1.
  EXPECT_EQ(l.save().TutorialIndex(), 0);
  l.gw->Run(0.5f);
  EXPECT_GT(l.HeroAt().x, frozenAt.x) << "running again after the touch";

  // Attack: when the hero first reaches a guard in the first dungeon; no tap-fast prompt under it.
  ASSERT_TRUE(l.RunUntilLesson(60));
  EXPECT_TRUE(l.Shown("AttackTutorial"));
  EXPECT_EQ(GameManager::instance->currentWaveIndex, 0);
  EXPECT_FALSE(HUDPage::instance->tapFast->activeSelf());
  l.Touch();
  EXPECT_EQ(l.tut().tutIndex, 2);
  EXPECT_EQ(l.save().TutorialIndex(), 1);

  // Super power: in the second dungeon, with the gauge shown full.
  ASSERT_TRUE(l.RunUntilLesson(120));
  EXPECT_TRUE(l.Shown("SuperPowerTutorial"));
  EXPECT_EQ(GameManager::instance->currentWaveIndex, 1);
  EXPECT_EQ(HUDPage::instance->spImage->fillAmount(), 1);
  l.Touch();
  EXPECT_EQ(l.tut().tutIndex, 3);
  EXPECT_EQ(l.save().TutorialIndex(), 2);
  EXPECT_FALSE(l.RunUntilLesson(20)) << "three lessons, no more";

  // Played again: the lessons are offered from the first one, and each adds to the saved counter.
  l.Load();
  EXPECT_EQ(l.tut().tutIndex, 0);
  l.Start();
  ASSERT_TRUE(l.RunUntilLesson(4.5f));
  EXPECT_TRUE(l.Shown("RunTutorial"));
  l.Touch();
  // The saved value was 2 and one more finished lesson makes it 3, although tutIndex is only 1 in
  // this play. After a replay it is therefore a running count and cannot be read as the last
  // lesson done.
  EXPECT_EQ(l.save().TutorialIndex(), 3);
}

TEST(FirstSceneTutorial, EveryPlayStartsAtTheRunLessonAndRequestsOutOfTurnAreForgotten) {
  // 9 is beyond the three lessons, so even a counter raised by several replays must not move the
  // start.
  for (int saved : {0, 2, 9}) {
    Lessons l;
    l.save().SetTutorialIndex(saved);
    l.Load();
    EXPECT_EQ(l.tut().tutIndex, 0) << "saved " << saved;
  }
  Lessons l;
  // tutIndex is 0, so both of these requests are out of turn. They must be dropped and not queued,
  // or the attack lesson would appear in the five seconds run after the touch below.
  l.gw->Call("FirstSceneTutorial.PlayAttack");
  l.gw->Call("FirstSceneTutorial.PlaySuperPower");
  EXPECT_FALSE(l.tut().tutIsPlaying) << "the run lesson comes first";
  l.gw->Call("FirstSceneTutorial.PlayRun");
  l.gw->Call("FirstSceneTutorial.PlayRun");  // a second request does not stack a second lesson
  ASSERT_TRUE(l.RunUntilLesson(4.5f));
  l.Touch();
  EXPECT_EQ(l.tut().tutIndex, 1);
  EXPECT_FALSE(l.RunUntilLesson(5)) << "neither the early attack request nor the second run one was kept";
  EXPECT_EQ(l.save().TutorialIndex(), 0);
}

TEST(FirstSceneTutorial, TheSuperPowerButtonEndsTheLessonAndReleasesTheBlast) {
  Lessons l;
  l.save().SetTutorialIndex(1);
  // A saved 1 with tutIndex 2 is the pair that normal play leaves after two lessons. It is set
  // before Start, so that the run lesson requested by pressing Play is already out of turn.
  l.tut().tutIndex = 2;  // run and attack done in this play
  l.Start();
  GameManager::instance->superPowerProgress = 3;
  HUDPage::instance->superPowerBtnParent->SetActive(true);  // as in a dungeon
  // The progress is set first, so that the button is set up for a gauge that is already full.
  HUDPage::instance->SetSuperPowerBtn();
  l.gw->Call("FirstSceneTutorial.PlaySuperPower");
  ASSERT_TRUE(l.tut().tutIsPlaying);
  Status click = UiLayout::ClickButton(l.w, "SuperPowerButton");
  ASSERT_TRUE(click.ok()) << click.error();
  l.w.Tick(kDt);
  EXPECT_FALSE(l.tut().tutIsPlaying);
  EXPECT_EQ(l.w.clock().timeScale(), 1);
  // The single click has to do both jobs: end the lesson and spend the gauge, taking the progress
  // from 3 to 0.
  EXPECT_EQ(GameManager::instance->superPowerProgress, 0) << "the blast went off";
  EXPECT_EQ(l.save().TutorialIndex(), 2);
}

namespace {

// Builds a scene with two steps, of which only the first has a continue button. The index is
// written into the JSON as a number and is the value the saved counter is compared with.
std::string SequenceScene(int index) {
  return R"({ "format": 1, "name": "Steps", "objects": [
    { "id": "save", "name": "SaveStore", "components": [ { "type": "SaveOrLoadManager" } ] },
    { "id": "canvas", "name": "Canvas", "components": [ { "type": "Canvas", "mode": "screen" } ], "children": [
      { "id": "step1", "name": "Step 1", "components": [ { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1] },
          { "type": "SequenceStep", "continueButton": { "ref": "ok1" } } ],
        "children": [ { "id": "ok1", "name": "Ok 1", "components": [
          { "type": "UiRect", "anchoredPosition": [0, 0], "sizeDelta": [300, 120] },
          { "type": "Image", "raycastTarget": true }, { "type": "Button" } ] } ] },
      { "id": "step2", "name": "Step 2", "components": [ { "type": "UiRect" }, { "type": "SequenceStep" } ] } ] },
    { "id": "run", "name": "Tutorial", "components": [ { "type": "TutorialRun", "index": )" +
         std::to_string(index) + R"(, "sequences": [ { "ref": "step1" }, { "ref": "step2" } ] } ] } ] })";
}

}  // namespace

TEST(Tutorials, AStoredSequencePlaysItsFirstStepOnlyPastItsIndexAndOnce) {
  struct Case {
    int saved;  // -1: missing
    bool plays;
  };
  // With index 0 the saved value has to be greater than 0: a missing one (-1) and 0 play nothing,
  // 1 and 4 play.
  for (Case c : {Case{-1, false}, Case{0, false}, Case{1, true}, Case{4, true}}) {
    auto gw = test::MakeGameWorld();
    World& w = **gw;
    ASSERT_TRUE(gw->LoadSceneText(SequenceScene(0)).ok());
    // This has to come after the load, which creates the manager, and before the first tick, in
    // which the sequence decides whether to play. For -1 nothing is written, so the store stays as
    // on a fresh install.
    if (c.saved >= 0) SaveOrLoadManager::instance->SetTutorialIndex(c.saved);
    EXPECT_FALSE(w.FindObject("Step 1")->activeSelf()) << "steps wait hidden";
    EXPECT_FALSE(w.FindObject("Step 2")->activeSelf());
    w.Tick(kDt);
    EXPECT_EQ(w.FindObject("Step 1")->activeSelf(), c.plays) << "saved " << c.saved;
    EXPECT_FALSE(w.FindObject("Step 2")->activeSelf()) << "only the first step starts";
    EXPECT_EQ(w.clock().timeScale(), c.plays ? 0 : 1);
    if (!c.plays) continue;

    ASSERT_TRUE(UiLayout::ClickButton(w, "Ok 1").ok());
    w.Tick(kDt);
    Sequence& step = *w.FindObject("Step 1")->Get<SequenceStep>();
    EXPECT_TRUE(step.isPassed);
    EXPECT_FALSE(step.object().activeSelf());
    EXPECT_EQ(w.clock().timeScale(), 1);
    // A second request in the same scene: isPassed keeps the step hidden, and the clock must stay
    // at 1, since a freeze without a visible step would leave the player no button to end it.
    gw->Call("Tutorial/TutorialRun.PlaySequences");
    EXPECT_FALSE(step.object().activeSelf()) << "a finished step is not shown again";
    EXPECT_EQ(w.clock().timeScale(), 1);
  }
}

// The game's first level is the one that teaches; the later ones leave the lessons out.
TEST(FirstSceneTutorial, TheFirstLevelCarriesTheLessons) {
  for (const char* level : {"Level 1", "Level 2"}) {
    auto gw = test::MakeGameWorld();
    Status s = gw->LoadSceneFile(std::string(RESCUE_SOURCE_ASSETS) + "/scenes/" + level + ".json");
    ASSERT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
    (*gw)->Tick(kDt);
    // The instance is null when the scene has no lessons, and that is what tells the two levels
    // apart here.
    FirstSceneTutorial* tut = FirstSceneTutorial::instance.get();
    EXPECT_EQ(tut != nullptr, std::string(level) == "Level 1") << level;
    if (tut) {
      // These are references to the overlays, so a lesson whose overlay is not linked in the level
      // file fails here.
      EXPECT_TRUE(tut->runTutorial && tut->attackTutorial && tut->superPowerTutorial);
    }
  }
}
