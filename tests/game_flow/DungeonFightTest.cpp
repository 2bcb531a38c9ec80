/*
 * Checks fighting at two scales: one test plays a whole fixture level frame by frame, the others
 * build fighters in code and call the manager's trap, damage and rage methods directly. The played
 * level runs through Played, whose Until ticks the world until a condition holds, so each step of
 * that test starts from the state the step before it left. The direct tests share the
 * DamageRouting fixture, which gives each of them its own world, manager and hero and reads the
 * results from health, gauge and rate fields.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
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
#include "platform/cameras/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "support/GameTestSupport.h"

using namespace rescue;

namespace {

const std::filesystem::path kQuietWaves = std::filesystem::path(RESCUE_TEST_FIXTURES) / "game" / "quiet-waves.json";

struct Played {
  // Owns the world in which gm, hero and the waves live, so the raw pointers below are good only
  // as long as this struct.
  std::unique_ptr<test::GameWorld> gw = test::MakeGameWorld();
  GameManager* gm = nullptr;
  PlayerController* hero = nullptr;
  explicit Played(const std::filesystem::path& level) {
    Status s = gw->LoadSceneFile(level);
    // EXPECT and not ASSERT, because ASSERT expands to a return statement that a constructor can't
    // hold.
    EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
    gw->Run(0.5f);
    gm = GameManager::instance.get();
    hero = gm->player.get();
  }
  // Ticks until done() holds; returns the game seconds it took, or -1 when it never did.
  float Until(const std::function<bool()>& done, float seconds) {
    const double start = (*gw)->clock().time();
    // Bounds the wait in frames of 1/60 s: a limit of 5 seconds allows 300 ticks. The condition is
    // tested before each tick, so one that already holds gives 0, which is why callers compare
    // with >= 0 and not > 0.
    for (int i = 0; i < seconds * 60; ++i) {
      if (done()) return static_cast<float>((*gw)->clock().time() - start);
      (*gw)->Tick(1.0f / 60);
    }
    // One more look after the last tick, so that a condition met by the final frame still counts.
    return done() ? static_cast<float>((*gw)->clock().time() - start) : -1;
  }
  WaveController& Wave(int i) { return *gm->waves[i]; }
};

// A level whose first dungeon holds guards and no prisoners and whose second holds a prisoner and
// no guards: the first lets the hero out two seconds after the fight without opening its gate, the
// second ends as soon as he arrives; asking a finished wave to end again does nothing.
TEST(DungeonFight, AWaveWithoutPrisonersOrWithoutGuardsStillEndsAndTheLevelPlaysThrough) {
  Played p(kQuietWaves);
  GameManager& gm = *p.gm;
  PlayerController& hero = *p.hero;
  // DebugLog writes nothing while the debugger is off, and the checks below count lines in the
  // log, so both this and the capture come before the level starts.
  gm.debugger = true;
  LogCapture log;
  gm.StartLevel();

  ASSERT_GE(p.Until([&] { return !gm.enemyList.empty(); }, 15), 0);
  EXPECT_EQ(gm.enemyList.size(), 2u);
  EXPECT_FALSE(hero.canRun);
  ASSERT_GE(p.Until([&] { return p.Wave(0).isFinished; }, 40), 0) << "the hero beats the two guards alone";
  EXPECT_TRUE(gm.allies.empty());
  EXPECT_FALSE(p.Wave(0).gateAnim->IsTriggerSet("Open")) << "no prisoners: the gate stays shut";
  // No frame runs between the end of the former wait and this one, so the result is the delay
  // counted from the frame in which the wave was seen finished. The tolerance of 0.05 s is three
  // frames.
  const float out = p.Until([&] { return hero.canExit; }, 5);
  EXPECT_NEAR(out, 2.0f, 0.05f) << "he walks out two seconds after the fight";
  ASSERT_GE(p.Until([&] { return gm.currentWaveIndex == 1; }, 10), 0);

  // The log may already hold cheers from the first fight, so the second dungeon's cheer is checked
  // as a difference from this count.
  const int cheersBefore = log.Count("Hero Happiness");
  ASSERT_GE(p.Until([&] { return p.Wave(1).isFinished; }, 20), 0);
  EXPECT_TRUE(gm.enemyList.empty());
  EXPECT_FALSE(hero.chosenEnemy);
  EXPECT_EQ(gm.allies.size(), 1u) << "arriving at a dungeon without guards frees its prisoner at once";
  EXPECT_EQ(log.Count("Prisoner 1 Idle"), 0) << "it walks to him; it was not in the band that engaged";
  EXPECT_FALSE(gm.allies[0]->isInDungeon);
  EXPECT_EQ(p.Wave(1).thisWaveCamera->lookAt.get(), &hero.object());
  EXPECT_EQ(log.Count("Hero Happiness"), cheersBefore + 1);
  // No frame is ticked between this call and the checks after it, so they see what the call does
  // at once.
  gm.StartEndWaveCor();
  EXPECT_EQ(log.Count("Hero Happiness"), cheersBefore + 1) << "a second wave end does nothing";
  EXPECT_EQ(gm.allies.size(), 1u);

  ASSERT_GE(p.Until([&] { return gm.currentWaveIndex == 2; }, 20), 0) << "out once the prisoner joined";
  ASSERT_GE(p.Until([&] { return gm.isLevelEnded; }, 90), 0) << "the boss wave and the final stretch";
  EXPECT_TRUE(hero.isAlive);
  EXPECT_EQ(gm.allies.size(), 2u) << "both prisoners made it";
}

// --- the manager's damage routing, the gauge and rage, on characters made in code

class DamageRouting : public ::testing::Test {
 protected:
  // No scene file links the manager to its hero here, so the player field is set by hand before a
  // test calls the manager.
  void SetUp() override {
    gm = &world.Create("GameManager").Add<GameManager>();
    hero = &Character<PlayerController>("Hero", ChooseCharacter::PALYER, 200);
    gm->player = hero;
  }
  // The controller type and the kind are given separately and not compared here, so a call has to
  // name a matching pair, such as EnemyController with ENEMY.
  template <class T>
  T& Character(const std::string& name, ChooseCharacter kind, float health) {
    return test::MakeFighter<T>(world, name, {}, kind, health);
  }
  EnemyController& Guard(float health) {
    // The name takes the list's size before the push, so the first guard is G0 and the second G1.
    auto& e = Character<EnemyController>("G" + std::to_string(gm->enemyList.size()), ChooseCharacter::ENEMY, health);
    gm->enemyList.push_back(&e);
    world.Tick(0.02f);  // a guard takes its own health at its first frame
    return e;
  }

  std::unique_ptr<test::GameWorld> game = test::MakeGameWorld();
  // Bound to what game holds, so it must stay declared after it: members are initialised in the
  // order of their declaration.
  World& world = **game;
  GameManager* gm = nullptr;
  PlayerController* hero = nullptr;
};

// The same health goes to an ally and a player in each row, which runs both overloads of the trap
// hit. 15 is the edge: it leaves exactly 0 and kills, while 15.5 leaves 0.5 and the fighter lives.
TEST_F(DamageRouting, TrapsTakeFifteenFromAnyoneAndKillAtFifteenOrLess) {
  struct Case { float health; bool dies; };
  for (const Case& c : {Case{14, true}, Case{15, true}, Case{15.5f, false}, Case{100, false}}) {
    SCOPED_TRACE(std::to_string(c.health));
    auto& ally = Character<AlliesController>("A", ChooseCharacter::ALLIES, c.health);
    auto& other = Character<PlayerController>("H", ChooseCharacter::PALYER, c.health);
    gm->OnCollisionWithObstacles(Ref<AlliesController>(&ally));
    gm->OnCollisionWithObstacles(Ref<PlayerController>(&other));
    for (HealthScript* h : {ally.healthScript.get(), other.healthScript.get()}) {
      // Health is not held at zero: the row with 14 expects 14 - 15 = -1.
      EXPECT_EQ(h->currentHealth, c.health - 15);
      EXPECT_EQ(h->alive, !c.dies);
    }
    EXPECT_EQ(ally.isAlive, !c.dies);
    EXPECT_EQ(other.isAlive, !c.dies);
  }
}

// A blow of 2.5 costs 25, so 100 falls to 75 and the hero's 200 to 175. The explicit Ref type
// picks the overload; the guard goes in as its base, Enemy_Base.
TEST_F(DamageRouting, EveryOverloadOfTheManagersBlowIsTenfold) {
  EnemyController& g = Guard(100);
  auto& ally = Character<AlliesController>("A", ChooseCharacter::ALLIES, 100);
  gm->TakeDamage(Ref<Enemy_Base>(&g), 2.5f);
  gm->TakeDamage(Ref<AlliesController>(&ally), 2.5f);
  gm->TakeDamage(Ref<PlayerController>(hero), 2.5f);
  EXPECT_EQ(g.health->currentHealth, 75);
  EXPECT_EQ(ally.healthScript->currentHealth, 75);
  EXPECT_EQ(hero->healthScript->currentHealth, 175);
}

TEST_F(DamageRouting, EachGuardDeathAddsOneGaugeStepWithNoCapAtThree) {
  // Kept apart from the manager's enemyList, which the dead leave, so that guards[0] can be struck
  // again after its death.
  std::vector<EnemyController*> guards;
  for (int i = 0; i < 4; ++i) guards.push_back(&Guard(10));
  // A blow of 1 is enough, since tenfold it takes all 10 health of a guard.
  for (int i = 0; i < 3; ++i) gm->TakeDamage(Ref<Enemy_Base>(guards[i]), 1);
  EXPECT_EQ(gm->superPowerProgress, 3);
  gm->TakeDamage(Ref<Enemy_Base>(guards[0]), 1);  // already dead: no second step
  EXPECT_EQ(gm->superPowerProgress, 3);
  gm->TakeDamage(Ref<Enemy_Base>(guards[3]), 1);
  EXPECT_EQ(gm->superPowerProgress, 4);
  EXPECT_TRUE(gm->enemyList.empty());
}

// Rage lengthens every band member's time between hits by 1.2 and its end shortens it again; a
// member that joined in between is only shortened.
TEST_F(DamageRouting, RageOnThenOffRestoresTheRatesOfTheBandAsItStood) {
  hero->damageRate = 0.8f;
  auto& a = Character<AlliesController>("A", ChooseCharacter::ALLIES, 100);
  auto& b = Character<AlliesController>("B", ChooseCharacter::ALLIES, 100);
  a.damageRate = 1.1f;
  b.damageRate = 1.1f;
  gm->allies = {&a};
  gm->Rage(true);
  // 0.8 * 1.2 = 0.96 for the hero and 1.1 * 1.2 = 1.32 for the ally. The checks allow a small
  // error because multiplying and dividing floats need not give back the exact start value.
  EXPECT_NEAR(hero->damageRate, 0.96f, 1e-5f);
  EXPECT_NEAR(a.damageRate, 1.32f, 1e-5f);
  // Joins after the rates were raised, so the call below divides a rate that was never multiplied:
  // 1.1 / 1.2 is about 0.917. Rage works on the band as it stands at each call.
  gm->allies.push_back(&b);
  gm->Rage(false);
  EXPECT_NEAR(hero->damageRate, 0.8f, 1e-5f);
  EXPECT_NEAR(a.damageRate, 1.1f, 1e-5f);
  EXPECT_NEAR(b.damageRate, 1.1f / 1.2f, 1e-5f);
}

}  // namespace
