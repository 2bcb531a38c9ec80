#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "characters/AlliesController.h"
#include "characters/CharacterAnimation.h"
#include "characters/EnemyController.h"
#include "characters/HealthScript.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "game_flow/WaveController.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/World.h"
#include "support/GameTestSupport.h"

namespace rescue {
namespace {

constexpr float kDt = 1.0f / 64;  // exact in binary, so timer arithmetic lands on whole frames

// A hero at the origin in a dungeon made in code (no navigation mesh: agents never walk), with
// guards and allies placed where a test needs them.
class HeroCombatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gm = &world.Create("GameManager").Add<GameManager>();
    wave = &world.Create("Wave").Add<WaveController>();
    gm->waves = {wave};
    gm->currentWave = wave;
    hero = &Character<PlayerController>("Hero", "Player", {0, 0, 0}, ChooseCharacter::PALYER, 200);
    hero->normalSpeed = 4;
    hero->damageRate = 0.5f;
    hero->damageAmount = 1;
    gm->player = hero;
  }

  template <class T>
  T& Character(const std::string& name, const std::string& tag, Vec3 position, ChooseCharacter kind, float health) {
    return test::MakeFighter<T>(world, name, position, kind, health,
                                kind == ChooseCharacter::ENEMY    ? "animators/enemy.json"
                                : kind == ChooseCharacter::ALLIES ? "animators/ally.json"
                                                                  : "animators/hero.json",
                                tag);
  }
  EnemyController& Guard(const std::string& name, Vec3 position, float health = 1000) {
    EnemyController& e = Character<EnemyController>(name, "Enemy", position, ChooseCharacter::ENEMY, health);
    gm->enemyList.push_back(&e);
    return e;
  }
  AlliesController& Ally(const std::string& name, Vec3 position) {
    AlliesController& a = Character<AlliesController>(name, "Ally", position, ChooseCharacter::ALLIES, 100);
    gm->allies.push_back(&a);
    return a;
  }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) world.Tick(kDt);
  }

  std::unique_ptr<test::GameWorld> game = test::MakeGameWorld(RESCUE_SOURCE_ASSETS, 5);
  World& world = **game;
  GameManager* gm = nullptr;
  WaveController* wave = nullptr;
  PlayerController* hero = nullptr;
};

TEST_F(HeroCombatTest, TakesGuardsInListOrderSkipsThoseAlliesClaimedAndPicksAtRandomOnceAllAreClaimed) {
  std::vector<EnemyController*> guards = {&Guard("G0", {10, 0, 0}), &Guard("G1", {10, 0, 2}), &Guard("G2", {10, 0, 4})};
  AlliesController& ally = Ally("A", {0, 0, -3});
  world.Tick(kDt);  // first frames: guards become pickable

  hero->ChooseTarget();
  EXPECT_EQ(hero->chosenEnemy.get(), guards[0]);
  EXPECT_TRUE(hero->canMoveToEngagePoint);
  ally.ChooseTarget();
  EXPECT_EQ(ally.chosenEnemy.get(), guards[1]);
  hero->ChooseTarget();
  EXPECT_EQ(hero->chosenEnemy.get(), guards[2]) << "the guard the ally claimed is skipped";
  for (auto* g : guards) EXPECT_FALSE(g->canPick);

  std::set<Enemy_Base*> seen;
  for (int i = 0; i < 60; ++i) {
    hero->ChooseTarget();
    seen.insert(hero->chosenEnemy.get());
  }
  EXPECT_EQ(seen, (std::set<Enemy_Base*>{guards[0], guards[1], guards[2]})) << "any of the listed guards";
  for (auto* g : guards) EXPECT_FALSE(g->canPick);
}

TEST_F(HeroCombatTest, WithNoGuardLeftChoosingEndsTheWaveOnce) {
  gm->debugger = true;
  LogCapture log;
  hero->canAttack = true;
  hero->ChooseTarget();
  EXPECT_TRUE(wave->isFinished);
  EXPECT_FALSE(hero->canAttack);
  EXPECT_FALSE(hero->canMoveToEngagePoint);
  world.Tick(kDt);
  hero->ChooseTarget();  // again, as after a late super power: no second wave end
  EXPECT_EQ(log.Count("Hero Happiness"), 1) << "one cheer: the wave end ran once";
  Run(1.9f);
  EXPECT_EQ(gm->currentWaveIndex, 0);
  Run(0.2f);
  EXPECT_EQ(gm->currentWaveIndex, 1) << "no prisoners: out two seconds on (this wave has no exit points)";
}

// Unboosted the timer runs out every 0.5 s (33 frames of 1/64 s, as it must drop below zero);
// boosted it runs at twice the rate (17 frames), and the attack animation plays at 1.5.
TEST_F(HeroCombatTest, TheTapBoostDoublesTheHitCadence) {
  EnemyController& g = Guard("G", {1, 0, 0});
  world.Tick(kDt);
  hero->chosenEnemy = &g;
  hero->canAttack = true;
  struct Case { bool boosted; int framesBetweenHits; float animSpeed; };
  for (const Case& c : {Case{false, 33, 1.0f}, Case{true, 17, 1.5f}}) {
    SCOPED_TRACE(c.boosted ? "boosted" : "plain");
    std::vector<int> hits;
    for (int frame = 0; frame < 200; ++frame) {
      gm->attackSpeedBoostTimer = c.boosted ? 1 : 0;  // as if the player kept tapping, or not at all
      const float before = g.health->currentHealth;
      world.Tick(kDt);
      if (g.health->currentHealth < before) {
        EXPECT_EQ(before - g.health->currentHealth, 10) << "ten times his damageAmount of 1";
        hits.push_back(frame);
      }
    }
    ASSERT_GE(hits.size(), 3u);
    for (size_t i = 1; i < hits.size(); ++i) EXPECT_EQ(hits[i] - hits[i - 1], c.framesBetweenHits) << i;
    EXPECT_EQ(hero->anim->anim->speed, c.animSpeed);
  }
}

// The timer is not reset between targets: after a kill he goes on hitting the next guard on his
// timer while he still walks toward it.
TEST_F(HeroCombatTest, AfterAKillHeHitsTheNextGuardWhileStillClosingIn) {
  EnemyController& near = Guard("Near", {1, 0, 0}, 10);
  EnemyController& far = Guard("Far", {20, 0, 0}, 1000);
  gm->attackSpeedBoostTimer = 0;
  world.Tick(kDt);
  hero->ChooseTarget();
  ASSERT_EQ(hero->chosenEnemy.get(), &near);
  Run(0.1f);
  EXPECT_FALSE(hero->canMoveToEngagePoint) << "in reach of the near guard";
  EXPECT_TRUE(hero->canAttack);
  Run(0.6f);
  EXPECT_FALSE(near.isAlive);
  EXPECT_EQ(hero->chosenEnemy.get(), &far);
  EXPECT_TRUE(hero->canMoveToEngagePoint);
  Run(0.6f);
  EXPECT_LT(far.health->currentHealth, 1000) << "hit from 20 m away";
}

// The routine form of his hits: a blow at once, then one every damageRate until the guard falls,
// then the next choice.
TEST_F(HeroCombatTest, TheRoutineHitsAtOnceThenEveryDamageRateAndChoosesAgainOnAKill) {
  EnemyController& g = Guard("G", {1, 0, 0}, 30);
  EnemyController& next = Guard("Next", {9, 0, 0}, 1000);
  world.Tick(kDt);
  g.canPick = false;
  hero->chosenEnemy = &g;
  hero->StartRoutine(hero->TakeDamage());
  EXPECT_EQ(g.health->currentHealth, 20);
  Run(0.5f - kDt);
  EXPECT_EQ(g.health->currentHealth, 20);
  Run(2 * kDt);
  EXPECT_EQ(g.health->currentHealth, 10);
  Run(0.5f);
  EXPECT_FALSE(g.isAlive);
  EXPECT_EQ(hero->chosenEnemy.get(), &next);
  Run(1);
  EXPECT_EQ(next.health->currentHealth, 1000) << "the routine ended with the kill";
}

// The blast reaches every collider touching the sphere of OverlapRadius around him: a guard whose
// capsule (radius 0.5) reaches into it is hit, one just beyond is not, an ally inside is spared.
// Its own kills leave no progress behind.
TEST_F(HeroCombatTest, TheSpaceKeyBlastsGuardsWithinReachOnlyAndLeavesTheGaugeEmpty) {
  ASSERT_EQ(hero->OverlapRadius, 5.0f);
  EnemyController& edge = Guard("Edge", {5.45f, 0, 0}, 500);
  EnemyController& beyond = Guard("Beyond", {-5.55f, 0, 0}, 500);
  std::vector<EnemyController*> close = {&Guard("C0", {2, 0, 0}, 200), &Guard("C1", {0, 0, 2}, 200),
                                         &Guard("C2", {0, 0, -2}, 200)};
  AlliesController& ally = Ally("A", {1, 0, 1});
  world.Tick(kDt);
  gm->superPowerProgress = 0;  // an empty gauge does not hold the key back

  world.input().QueueKey(Key::Space, true);
  world.Tick(kDt);
  world.input().QueueKey(Key::Space, false);
  EXPECT_FALSE(hero->canAttack);
  Run(1.05f);
  EXPECT_EQ(edge.health->currentHealth, 300) << "SuperPowerDamageAmount 20, ten times";
  EXPECT_EQ(beyond.health->currentHealth, 500);
  for (auto* g : close) EXPECT_FALSE(g->isAlive) << g->object().name();
  EXPECT_EQ(ally.healthScript->currentHealth, 100);
  EXPECT_EQ(gm->superPowerProgress, 0) << "three kills by the blast, then emptied";
  EXPECT_EQ(gm->enemyList.size(), 2u);
  Run(0.25f);
  EXPECT_TRUE(hero->canAttack);
}

TEST_F(HeroCombatTest, ADeadHeroReleasesNoBlast) {
  EnemyController& g = Guard("G", {2, 0, 0}, 500);
  world.Tick(kDt);
  hero->healthScript->ApplyDamage(1000);
  world.input().QueueKey(Key::Space, true);
  Run(1.5f);
  EXPECT_EQ(g.health->currentHealth, 500);
}

// The walk out: with no exit point left he starts the next wave on the first leaving frame; a
// point counts as passed inside a window wider along z (1.2) than along x (0.7).
TEST_F(HeroCombatTest, LeavingPassesAPointInsideItsWindowAndEndsTheWaveWhenNoneIsLeft) {
  hero->speed = 0;  // he stands where he is put, so only the window decides
  struct Case { float dx, dz; bool passed; };
  for (const Case& c : {Case{0.69f, 1.19f, true}, Case{0.71f, 0, false}, Case{0, 1.21f, false},
                        Case{-0.5f, -1.1f, true}}) {
    SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dz));
    SceneObject& point = world.Create("Exit");
    point.transform().SetPosition({c.dx, 3, c.dz});  // its height is ignored
    wave->dungeonExitPoints = {&point, &point};
    hero->currentWayPointIndex = 0;
    hero->ExitDungeon();
    EXPECT_EQ(hero->currentWayPointIndex, c.passed ? 1 : 0);
  }

  wave->dungeonExitPoints.clear();
  hero->currentWayPointIndex = 0;
  hero->canExit = true;
  world.Tick(kDt);
  EXPECT_EQ(gm->currentWaveIndex, 1);
  EXPECT_FALSE(hero->canExit);
  EXPECT_EQ(hero->currentWayPointIndex, 0);
  EXPECT_FALSE(hero->chosenEnemy);
}

}  // namespace
}  // namespace rescue
