#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "platform/loading/SceneManager.h"
#include "support/TestWorld.h"

using namespace rescue;

namespace {

const std::string kFixtures = std::string(RESCUE_TEST_FIXTURES) + "/animation";
const std::string kAssets = RESCUE_SOURCE_ASSETS;
constexpr float kDt = 1.0f / 60.0f;

struct AnimatorWorld {
  explicit AnimatorWorld(const std::string& assets, const std::string& controller) : world(WorldConfig{assets}) {
    animator = &world.Create("Character").Add<Animator>();
    animator->SetController(controller);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Tick(kDt);
  }
  test::TestWorld world;
  Animator* animator;
};

}  // namespace

// Every shipped controller loads and offers what the characters, the gate, the trap and the potion send.
TEST(AnimatorControllers, ShippedFilesOfferTheirParameters) {
  const std::vector<std::string> character = {"Idle", "Attack", "Attack Command", "SuperPower1", "Happiness",
                                              "Rage", "Intro", "Hit", "Death"};
  struct Case {
    std::string file;
    std::vector<std::string> bools, triggers;
  };
  std::vector<std::string> heroTriggers = character;
  heroTriggers.push_back("LevelUp");
  const std::vector<Case> cases = {
      {"animators/hero.json", {"Walk", "Run"}, heroTriggers},
      {"animators/ally.json", {"Walk", "Run"}, character},
      {"animators/enemy.json", {"Walk", "Run"}, character},
      {"animators/boss.json", {"Walk", "Run"}, character},
      {"animators/gate.json", {}, {"Open"}},
      {"animators/trap.json", {}, {"Active"}},
      {"animators/potionPop.json", {}, {"Bloop"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto loaded = LoadAnimatorController(kAssets, c.file);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const AnimatorController& ctl = *loaded.value();
    for (auto& b : c.bools) {
      int i = ctl.FindParameter(b);
      ASSERT_GE(i, 0) << b;
      EXPECT_EQ(ctl.parameters[i].kind, AnimatorParameterKind::Bool) << b;
    }
    for (auto& t : c.triggers) {
      int i = ctl.FindParameter(t);
      ASSERT_GE(i, 0) << t;
      EXPECT_EQ(ctl.parameters[i].kind, AnimatorParameterKind::Trigger) << t;
    }
  }
}

// Each gesture of the hero reaches its own state, is consumed there, and hands back to the loop the
// bools ask for once the clip has played.
TEST(AnimatorControllers, HeroGesturesPlayAndReturnToTheLoop) {
  const std::vector<std::string> gestures = {"Attack", "Attack Command", "SuperPower1", "Happiness", "LevelUp"};
  for (const auto& g : gestures) {
    SCOPED_TRACE(g);
    AnimatorWorld w(kAssets, "animators/hero.json");
    w.animator->SetTrigger(g);
    w.animator->SetBool("Walk", true);
    w.Step();
    EXPECT_EQ(w.animator->currentState(), g);
    EXPECT_FALSE(w.animator->IsTriggerSet(g));
    w.Step(60 * 4);  // longer than any gesture clip
    EXPECT_EQ(w.animator->currentState(), "Walk");
  }
}

TEST(Animator, TriggerStaysSetUntilATransitionConsumesIt) {
  AnimatorWorld w(kFixtures, "animators/queue.json");
  // "Held" only leaves Idle together with Flag: it waits, set, across frames.
  w.animator->SetTrigger("Held");
  w.Step(10);
  EXPECT_TRUE(w.animator->IsTriggerSet("Held"));
  EXPECT_EQ(w.animator->currentState(), "Idle");
  w.animator->SetBool("Flag", true);
  w.Step();
  EXPECT_EQ(w.animator->currentState(), "Held");
  EXPECT_FALSE(w.animator->IsTriggerSet("Held"));
  // Cross-fade from Idle, readable for the rig.
  EXPECT_EQ(w.animator->previousState(), "Idle");
  EXPECT_LT(w.animator->blendWeight(), 1.0f);
  w.Step(20);
  EXPECT_EQ(w.animator->previousState(), "");
  EXPECT_FLOAT_EQ(w.animator->blendWeight(), 1.0f);

  // ResetTrigger takes back a trigger nobody consumed.
  w.animator->SetTrigger("A");
  w.animator->ResetTrigger("A");
  w.Step();
  EXPECT_EQ(w.animator->currentState(), "Held");
}

// Two triggers sent in one frame both play, in the order they were sent.
TEST(Animator, TriggersOfOneFrameReachTheAnimatorInCallOrder) {
  for (const auto& order : std::vector<std::vector<std::string>>{{"A", "B"}, {"B", "A"}}) {
    SCOPED_TRACE(order[0] + " then " + order[1]);
    AnimatorWorld w(kFixtures, "animators/queue.json");
    for (auto& t : order) w.animator->SetTrigger(t);
    std::vector<std::string> visited;
    for (int i = 0; i < 120; ++i) {
      w.Step();
      if (visited.empty() || visited.back() != w.animator->currentState()) visited.push_back(w.animator->currentState());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{order[0], order[1], "Idle"}));
    EXPECT_FALSE(w.animator->IsTriggerSet("A"));
    EXPECT_FALSE(w.animator->IsTriggerSet("B"));
  }
}

// An any-state transition starts its own target over only when it says it may: "Again" does, "Once"
// leaves its trigger waiting.
TEST(Animator, AnyStateTransitionsReenterTheirTargetOnlyWhenAllowed) {
  AnimatorWorld w(kFixtures, "animators/reenter.json");
  Animator& a = *w.animator;
  a.SetTrigger("Once");
  w.Step();
  ASSERT_EQ(a.currentState(), "Once");
  w.Step(10);
  const int entered = a.transitionCount();
  a.SetTrigger("Once");
  w.Step(5);
  EXPECT_EQ(a.transitionCount(), entered);
  EXPECT_TRUE(a.IsTriggerSet("Once"));
  a.ResetTrigger("Once");

  a.SetTrigger("Again");
  w.Step();
  ASSERT_EQ(a.currentState(), "Again");
  w.Step(10);
  const float before = a.normalizedTime();
  a.SetTrigger("Again");
  w.Step();
  EXPECT_EQ(a.currentState(), "Again");
  EXPECT_EQ(a.transitionCount(), entered + 2);
  EXPECT_LT(a.normalizedTime(), before);
  EXPECT_FALSE(a.IsTriggerSet("Again"));
}

TEST(Animator, BoolsSwitchBetweenTheMovementLoops) {
  AnimatorWorld w(kAssets, "animators/ally.json");
  struct Step {
    bool walk, run;
    const char* state;
  };
  const Step steps[] = {{true, false, "Walk"}, {false, true, "Run"}, {true, false, "Walk"}, {false, false, "Idle"},
                        {false, true, "Run"}, {false, false, "Idle"}};
  for (const Step& s : steps) {
    w.animator->SetBool("Walk", s.walk);
    w.animator->SetBool("Run", s.run);
    w.Step(3);
    EXPECT_EQ(w.animator->currentState(), s.state) << "walk " << s.walk << " run " << s.run;
    EXPECT_EQ(w.animator->GetBool("Walk"), s.walk);
    EXPECT_EQ(w.animator->GetBool("Run"), s.run);
  }
  w.animator->SetBool("Run", true);
  w.animator->SetTrigger("Rage");
  EXPECT_EQ(w.animator->setParameters(), (std::vector<std::string>{"Run", "Rage"}));
}

TEST(Animator, UnknownParameterIsIgnoredWithOneWarningPerName) {
  LogCapture log;
  AnimatorWorld w(kAssets, "animators/gate.json");
  w.animator->SetTrigger("Opne");
  w.animator->SetTrigger("Opne");
  w.animator->SetBool("Opne", true);
  w.animator->SetBool("Walk", true);
  EXPECT_FALSE(w.animator->GetBool("Walk"));
  // A trigger used as a bool is a mistake of the same kind.
  w.animator->SetBool("Open", true);
  w.Step(5);
  EXPECT_EQ(log.Count("'Opne'"), 1);
  EXPECT_EQ(log.Count("'Walk'"), 1);
  EXPECT_EQ(log.Count("'Open'"), 1);
  EXPECT_TRUE(log.Contains("animators/gate.json"));
  EXPECT_EQ(w.animator->currentState(), "Closed");

  w.animator->SetTrigger("Open");
  w.Step();
  EXPECT_EQ(w.animator->currentState(), "Opening");
  w.Step(100);
  EXPECT_EQ(w.animator->currentState(), "Open");
}

TEST(Animator, SpeedScalesPlaybackAndDisablingHoldsIt) {
  AnimatorWorld w(kFixtures, "animators/queue.json");
  w.animator->SetTrigger("A");  // a 0.5 s one-shot
  w.Step();
  w.animator->speed = 2;
  w.Step(16);  // 0.27 s of game time at double speed plays the whole clip
  EXPECT_EQ(w.animator->currentState(), "Idle");

  w.animator->speed = 1;
  w.animator->SetTrigger("B");
  w.Step();
  float t = w.animator->normalizedTime();
  w.animator->SetEnabled(false);
  w.Step(60);
  EXPECT_EQ(w.animator->currentState(), "B");
  EXPECT_FLOAT_EQ(w.animator->normalizedTime(), t);

  // Game time: a time scale of 0 holds it too.
  w.animator->SetEnabled(true);
  w.world.clock().SetTimeScale(0);
  w.Step(60);
  EXPECT_FLOAT_EQ(w.animator->normalizedTime(), t);
}

// A bad controller named in a scene fails the load with a message naming the file; the world is
// left as it was.
TEST(Animator, BadControllerInASceneFailsTheLoad) {
  struct Case {
    const char* scene;
    const char* file;
    const char* fault;
  };
  const Case cases[] = {{"badController.json", "animators/unknownState.json", "unknown state 'Missing'"},
                        {"brokenController.json", "animators/broken.json", "not valid JSON"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    test::TestWorld world(WorldConfig{kFixtures});
    Status s = world.scenes().LoadFile(kFixtures + "/scenes/" + c.scene);
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().find(c.file), std::string::npos) << s.error();
    EXPECT_NE(s.error().find(c.fault), std::string::npos) << s.error();
    EXPECT_EQ(world.objectCount(), 0u);
  }

  test::TestWorld world(WorldConfig{kFixtures});
  Status s = world.scenes().LoadFile(kFixtures + "/scenes/goodController.json");
  ASSERT_TRUE(s.ok()) << s.error();
  Animator* a = world.FindFirst<Animator>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->currentState(), "Idle");
  EXPECT_FLOAT_EQ(a->speed, 2.0f);
}

// Set from code, a bad file gives one error naming it and a visible fallback, never a crash.
TEST(Animator, BadControllerFromCodeFallsBackWithOneMessage) {
  for (const char* file : {"animators/unknownState.json", "animators/broken.json", "animators/none.json", "../escape.json"}) {
    SCOPED_TRACE(file);
    LogCapture log;
    AnimatorWorld w(kFixtures, file);
    w.animator->SetTrigger("Go");
    w.animator->SetBool("Walk", true);
    w.Step(3);
    EXPECT_TRUE(w.animator->usingFallback());
    EXPECT_EQ(w.animator->currentState(), "Fallback");
    EXPECT_EQ(w.animator->currentClip(), "");
    EXPECT_EQ(log.Count("\n"), 1) << log.text();
    EXPECT_TRUE(log.Contains(file)) << log.text();
  }
}

TEST(LegacyAnimation, PlayRunsTheClipOnceFromItsStart) {
  test::TestWorld world;
  auto& anim = world.Create("Trap").Add<LegacyAnimation>();
  anim.length = 0.5f;
  EXPECT_FALSE(anim.IsPlaying());
  anim.Play();
  for (int i = 0; i < 15; ++i) world.Tick(kDt);
  EXPECT_TRUE(anim.IsPlaying());
  anim.Play();  // restarts
  EXPECT_FLOAT_EQ(anim.time(), 0.0f);
  for (int i = 0; i < 29; ++i) world.Tick(kDt);
  EXPECT_TRUE(anim.IsPlaying());
  for (int i = 0; i < 2; ++i) world.Tick(kDt);
  EXPECT_FALSE(anim.IsPlaying());
  EXPECT_EQ(anim.playCount(), 2);
}
