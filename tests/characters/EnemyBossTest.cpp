/*
 * Sets a boss and an ordinary guard against allies in a world built in code and checks where the
 * boss's fighting rules differ. SetUp makes the manager and the hero first, because the factory
 * methods then register each fighter in the manager's lists. The tests run one tick before calling
 * ChooseTarget, then advance in fixed ticks and read the outcome from health, animator
 * transitions, the log, body constraints and the nav agent.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "characters/AlliesController.h"
#include "characters/CharacterAnimation.h"
#include "characters/EnemyController.h"
#include "characters/Enemy_Boss.h"
#include "characters/HealthScript.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/World.h"
#include "support/GameTestSupport.h"

namespace rescue {
namespace {

// Ten ticks make up the 0.5 s damageRate set below, so blows are checked a tick or so to either
// side of that moment.
constexpr float kDt = 0.05f;

// A hero, a band and a guard or a boss in an empty world: the boss's own rules against the
// ordinary guard's.
class EnemyBossTest : public ::testing::Test {
 protected:
  // The manager must exist before any fighter is made, since Ally and Enemy push into its lists.
  void SetUp() override {
    gm = &world.Create("GameManager").Add<GameManager>();
    gm->debugger = true;  // the animation calls are logged, which shows idle among the triggers
    hero = &test::AddWithHealth<PlayerController>(world, world.Create("Hero"), ChooseCharacter::PALYER, 100);
    gm->player = hero;
  }

  template <class T>
  T& WithHealth(const std::string& name, Vec3 position, ChooseCharacter kind, float health) {
    // Every kind except ENEMY falls through to the ally animator.
    return test::MakeFighter<T>(world, name, position, kind, health,
                                kind == ChooseCharacter::ENEMY ? "animators/boss.json" : "animators/ally.json");
  }
  AlliesController& Ally(const std::string& name, Vec3 position, float health = 100) {
    AlliesController& a = WithHealth<AlliesController>(name, position, ChooseCharacter::ALLIES, health);
    // List order is claiming order: the first enemy to choose gets the first ally pushed here.
    gm->allies.push_back(&a);
    return a;
  }
  template <class T = Enemy_Boss>
  T& Enemy(Vec3 position = {1, 0, 0}, const std::string& name = "Boss") {
    // 500 health is plenty, as nothing in these tests hurts the enemy. With the default position 1
    // m from the origin and a reach of 1.5, an ally at the origin can be struck without any
    // walking.
    T& e = WithHealth<T>(name, position, ChooseCharacter::ENEMY, 500);
    e.offsetToAttack = 1.5f;
    e.damageRate = 0.5f;
    e.damageAmount = 12;
    gm->enemyList.push_back(&e);
    return e;
  }

  // Counts entries into the attack state, frame by frame.
  struct Swings {
    Animator* a;
    // Starts at the animator's present count, so transitions made before construction are not
    // counted.
    int seen;
    int count = 0;
    explicit Swings(Enemy_Base& e) : a(e.object().Get<Animator>()), seen(a->transitionCount()) {}
    void Look() {
      // Watching the transition count catches an entry into Attack from Attack itself, which
      // comparing state names between frames would miss. Look must run after each tick, because
      // several transitions between two calls count as one at most.
      if (a->transitionCount() != seen && a->currentState() == "Attack") ++count;
      seen = a->transitionCount();
    }
  };

  // Must stay declared above world, which is bound to *game during member initialisation.
  std::unique_ptr<test::GameWorld> game = test::MakeGameWorld(RESCUE_SOURCE_ASSETS, 5);
  World& world = **game;
  GameManager* gm = nullptr;
  PlayerController* hero = nullptr;
};

TEST_F(EnemyBossTest, TheBossSwingsOnEveryBlowWhereAGuardSwingsOncePerTarget) {
  AlliesController& forBoss = Ally("A1", {0, 0, 0}, 1000);
  AlliesController& forGuard = Ally("A2", {20, 0, 20}, 1000);
  Enemy_Boss& boss = Enemy<Enemy_Boss>({1, 0, 0});
  EnemyController& guard = Enemy<EnemyController>({21, 0, 20}, "Guard");
  world.Tick(kDt);
  // The boss chooses first and so claims A1, leaving A2 for the guard.
  boss.ChooseTarget();
  guard.ChooseTarget();
  ASSERT_EQ(boss.chosenEnemy.get(), &forBoss.object());
  ASSERT_EQ(guard.chosenEnemy.get(), &forGuard.object());

  Swings bossSwings(boss), guardSwings(guard);
  for (int i = 0; i < 24; ++i) {  // 1.2 s: blows on arrival, at 0.5 s and at 1 s
    world.Tick(kDt);
    bossSwings.Look();
    guardSwings.Look();
  }
  // Both victims lose 36 and end at 964, so the two enemies differ only in how often the swing
  // animation restarts.
  EXPECT_FLOAT_EQ(forBoss.healthScript->currentHealth, 1000 - 3 * 12);
  EXPECT_FLOAT_EQ(forGuard.healthScript->currentHealth, 1000 - 3 * 12);
  EXPECT_EQ(bossSwings.count, 3);
  EXPECT_EQ(guardSwings.count, 1);
}

TEST_F(EnemyBossTest, AfterItsKillingBlowTheBossWaitsAFullDamageRateThenIdlesAndTurns) {
  // 10 health against a blow of 12, so the first hit kills.
  AlliesController& weak = Ally("Weak", {0, 0, 0}, 10);
  // About 1.41 m from the boss at (1, 0, 0), inside its reach of 1.5, so no walk delays the later
  // blow.
  AlliesController& next = Ally("Next", {0, 0, 1});
  Enemy_Boss& boss = Enemy();
  world.Tick(kDt);
  boss.ChooseTarget();
  ASSERT_EQ(boss.chosenEnemy.get(), &weak.object());

  LogCapture log;
  world.Tick(kDt);  // in reach: the killing blow
  EXPECT_FALSE(weak.isAlive);
  for (int i = 0; i < 8; ++i) world.Tick(kDt);  // 0.45 s after it the boss still stands over its kill
  EXPECT_EQ(boss.chosenEnemy.get(), &weak.object());
  EXPECT_FALSE(boss.canMoveToEngagePoint);
  EXPECT_FALSE(log.Contains("Boss Idle"));

  // These two ticks bring the total to ten after the blow, which is the full 0.5 s damageRate.
  world.Tick(kDt);
  world.Tick(kDt);
  EXPECT_TRUE(log.Contains("Boss Idle"));
  EXPECT_EQ(boss.chosenEnemy.get(), &next.object());
  EXPECT_TRUE(boss.canMoveToEngagePoint);
  // Turning to the next target does no damage by itself; the blow comes a tick later and takes 12.
  EXPECT_FLOAT_EQ(next.healthScript->currentHealth, 100);
  world.Tick(kDt);  // the next target is in reach too: struck at once
  EXPECT_FLOAT_EQ(next.healthScript->currentHealth, 88);
}

TEST_F(EnemyBossTest, WhileStrikingTheBossIsPinnedAndHaltedButTurnsToFaceItsTarget) {
  AlliesController& a = Ally("A", {1, 0, 1}, 1000);
  Enemy_Boss& boss = Enemy({0, 0, 0});
  world.Tick(kDt);
  boss.ChooseTarget();
  world.Tick(kDt);  // arrival: first blow
  // Only the position is frozen. Freezing rotation too would stop the boss from turning after its
  // target.
  EXPECT_TRUE(boss.rb->IsFrozen(RigidBodyConstraints::FreezePosition));
  EXPECT_FALSE(boss.rb->IsFrozen(RigidBodyConstraints::FreezeRotationX));
  EXPECT_FALSE(boss.rb->IsFrozen(RigidBodyConstraints::FreezeRotationY));
  EXPECT_FALSE(boss.rb->IsFrozen(RigidBodyConstraints::FreezeRotationZ));
  EXPECT_TRUE(boss.navAgent->isStopped);
  const Vec3 before = boss.transform().position();

  // The target steps round to the boss's other side; the next blow faces it there.
  a.transform().SetPosition({-1, 0, -1});
  // 0.55 s, enough to pass the second blow at 0.5 s. The target is still about 1.41 m away, so it
  // stays in reach.
  for (int i = 0; i < 11; ++i) world.Tick(kDt);
  const Vec3 forward = boss.transform().rotation() * Vec3{0, 0, 1};
  // Facing (-1, 0, -1) exactly gives about -0.71 on each axis; -0.6 leaves some tolerance.
  EXPECT_LT(forward.x, -0.6f);
  EXPECT_LT(forward.z, -0.6f);
  EXPECT_FLOAT_EQ(boss.transform().position().x, before.x);
  EXPECT_FLOAT_EQ(boss.transform().position().z, before.z);

  // Choosing again lifts the pin and lets the agent walk.
  boss.ChooseTarget();
  EXPECT_EQ(boss.rb->constraints, RigidBodyConstraints::None);
  EXPECT_FALSE(boss.navAgent->isStopped);
}

TEST_F(EnemyBossTest, WithTheHeroDeadChoosingStillFreesTheBossButPicksNobody) {
  Enemy_Boss& boss = Enemy();
  world.Tick(kDt);
  // Pinned and halted by hand, so the release seen below can only come from ChooseTarget.
  boss.rb->constraints = RigidBodyConstraints::FreezePosition;
  boss.navAgent->isStopped = true;
  hero->isAlive = false;
  boss.ChooseTarget();
  EXPECT_EQ(boss.rb->constraints, RigidBodyConstraints::None);
  EXPECT_FALSE(boss.navAgent->isStopped);
  EXPECT_FALSE(boss.chosenEnemy);
  EXPECT_FALSE(boss.canMoveToEngagePoint);
}

}  // namespace
}  // namespace rescue
