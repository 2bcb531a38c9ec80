/*
 * Checks how the gesture methods of CharacterAnimation show up as bools and triggers on the
 * Animator beside it. The fixture builds one bare object holding both components, without loading
 * a scene, and the tests read the animator straight after each call, with no frame in between.
 * Gestures are held as member-function pointers, so tables of cases can drive them. The last test
 * adds a GameManager, because its debugger flag switches the gesture log on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/CharacterAnimation.h"
#include "game_flow/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "support/TestWorld.h"

namespace rescue {
namespace {

using Gesture = void (CharacterAnimation::*)();

class CharacterAnimationTest : public ::testing::Test {
 protected:
  CharacterAnimationTest() {
    animator = &hero.Add<Animator>();
    animator->SetController("animators/hero.json");
    anim = &hero.Add<CharacterAnimation>();
  }
  bool walk() const { return animator->GetBool("Walk"); }
  bool run() const { return animator->GetBool("Run"); }

  // Must stay declared before hero: members are initialised in declaration order, and hero is
  // created by this world. Both are ready before the constructor body adds the components.
  test::TestWorld world{WorldConfig{.assets = RESCUE_SOURCE_ASSETS}};
  SceneObject& hero = world.Create("Hero");
  Animator* animator = nullptr;
  CharacterAnimation* anim = nullptr;
};

TEST_F(CharacterAnimationTest, FindsTheAnimatorOnItsObject) { EXPECT_EQ(anim->anim.get(), animator); }

TEST_F(CharacterAnimationTest, WalkAndRunLoopsAreNeverOnTogether) {
  struct Case {
    std::vector<Gesture> calls;
    bool walk, run;
  };
  const Case cases[] = {
      {{&CharacterAnimation::PlayWalkAnim}, true, false},
      {{&CharacterAnimation::PlayRunAnim}, false, true},
      {{&CharacterAnimation::PlayWalkAnim, &CharacterAnimation::PlayRunAnim}, false, true},
      {{&CharacterAnimation::PlayRunAnim, &CharacterAnimation::PlayWalkAnim}, true, false},
      {{&CharacterAnimation::PlayRunAnim, &CharacterAnimation::PlayAttackAnim}, false, false},
      {{&CharacterAnimation::PlayWalkAnim, &CharacterAnimation::PlayCheerUpAnim}, false, false},
      {{&CharacterAnimation::PlayRunAnim, &CharacterAnimation::DisableMoveAnim}, false, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The animator is not reset between rows, so each row starts from the loop the previous one
    // left. The second row, for example, calls PlayRunAnim while Walk is still on from the first.
    for (Gesture g : cases[i].calls) (anim->*g)();
    EXPECT_EQ(walk(), cases[i].walk) << "case " << i;
    EXPECT_EQ(run(), cases[i].run) << "case " << i;
  }
}

TEST_F(CharacterAnimationTest, EveryTriggerGestureFiresItsParameterAndEndsTheLoop) {
  struct Case {
    Gesture call;
    const char* trigger;
  };
  const Case cases[] = {
      {&CharacterAnimation::PlayIdleAnim, "Idle"},         {&CharacterAnimation::PlayAttackAnim, "Attack"},
      {&CharacterAnimation::PlaySuperPowerAnim, "SuperPower1"}, {&CharacterAnimation::PlayCheerUpAnim, "Happiness"},
      {&CharacterAnimation::PlayChargeAnim, "Attack Command"},  {&CharacterAnimation::PlayRageAnim, "Rage"},
      {&CharacterAnimation::PlayIntroAnim, "Intro"},
  };
  for (const Case& c : cases) {
    // Starts a loop first, so that finding Run off afterwards proves the gesture ended it.
    anim->PlayRunAnim();
    // Clears the trigger beforehand, so that finding it set can only come from the gesture under
    // test.
    animator->ResetTrigger(c.trigger);
    (anim->*c.call)();
    EXPECT_TRUE(animator->IsTriggerSet(c.trigger)) << c.trigger;
    EXPECT_FALSE(walk()) << c.trigger;
    EXPECT_FALSE(run()) << c.trigger;
  }
}

TEST_F(CharacterAnimationTest, TheBoolArgumentIsNotConsulted) {
  // The name alone picks the loop: passing false still turns Walk on, and naming Run next turns
  // Run on and Walk off.
  anim->SetAnimBool("Walk", false);
  EXPECT_TRUE(walk());
  anim->SetAnimBool("Run", false);
  EXPECT_TRUE(run());
  EXPECT_FALSE(walk());
  anim->SetAnimBool("Walk", true);
  EXPECT_TRUE(walk());
  EXPECT_FALSE(run());
}

TEST_F(CharacterAnimationTest, TriggerAndLoopInOneFrameBothReachTheAnimatorInOrder) {
  anim->PlayChargeAnim();
  // Starting the loop must leave the trigger raised just before it in place.
  anim->PlayWalkAnim();
  EXPECT_TRUE(animator->IsTriggerSet("Attack Command"));
  EXPECT_TRUE(walk());
}

TEST_F(CharacterAnimationTest, AnUnknownLoopNameChangesNothingButIsStillLogged) {
  GameManager& gm = world.Create("GameManager").Add<GameManager>();
  ASSERT_EQ(GameManager::instance.get(), &gm);
  anim->PlayRunAnim();
  {
    // Limited to this block, so the capture has ended before the switch goes on and the second
    // capture begins.
    LogCapture quiet;  // the debug switch is off by default
    anim->SetAnimBool("Jump", true);
    EXPECT_FALSE(quiet.Contains("Anim Play"));
  }
  gm.debugger = true;
  LogCapture log;
  anim->SetAnimBool("Jump", true);
  EXPECT_TRUE(run());
  EXPECT_FALSE(walk());
  anim->PlayAttackAnim();
  // Two lines, one for the unknown Jump and one for Attack. The earlier PlayRunAnim came before
  // this capture was opened.
  EXPECT_EQ(log.Count("Anim Play"), 2);
  EXPECT_TRUE(log.Contains("Hero Jump"));
  EXPECT_TRUE(log.Contains("Hero Attack"));
}

}  // namespace
}  // namespace rescue
