/*
 * Checks how guards and allies pick targets, claim them and trade blows, using fighters made in
 * code and registered in the manager's lists. Choosing marks the target as claimed through
 * canPickForAttack on allies and canPick on guards, and later choosers fall back on claimed ones.
 * Most checks run one tick first so the guards have their components, then either call
 * ChooseTarget directly or go through Engage, which delays the choice.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "characters/AlliesController.h"
#include "characters/CharacterAnimation.h"
#include "characters/EnemyController.h"
#include "characters/HealthScript.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/World.h"
#include "support/GameTestSupport.h"

namespace rescue {
namespace {

constexpr float kDt = 0.05f;

class EnemyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gm = &world.Create("GameManager").Add<GameManager>();
    hero = &test::AddWithHealth<PlayerController>(world, world.Create("Hero"), ChooseCharacter::PALYER, 100);
    gm->player = hero;
  }

  template <class T>
  T& WithHealth(const std::string& name, Vec3 position, ChooseCharacter kind, float health) {
    return test::MakeFighter<T>(world, name, position, kind, health,
                                kind == ChooseCharacter::ENEMY ? "animators/enemy.json" : "animators/ally.json");
  }
  // The default places put allies and guards some 20 m apart, so tests about choosing are not
  // disturbed by blows.
  AlliesController& Ally(const std::string& name, Vec3 position = {0, 0, -3}) {
    AlliesController& a = WithHealth<AlliesController>(name, position, ChooseCharacter::ALLIES, 100);
    gm->allies.push_back(&a);
    return a;
  }
  EnemyController& Guard(const std::string& name, Vec3 position = {20, 0, 0}) {
    EnemyController& e = WithHealth<EnemyController>(name, position, ChooseCharacter::ENEMY, 100);
    gm->enemyList.push_back(&e);
    return e;
  }

  std::unique_ptr<test::GameWorld> game = test::MakeGameWorld(RESCUE_SOURCE_ASSETS, 11);
  World& world = **game;
  GameManager* gm = nullptr;
  PlayerController* hero = nullptr;
};

TEST_F(EnemyTest, GuardsClaimTheBandInOrderThenPickClaimedMembersAtRandomNeverTheHero) {
  // A braced list is evaluated left to right, so the allies enter the manager's list as A1, A2,
  // A3, the order the claims are checked against.
  std::vector<AlliesController*> band = {&Ally("A1"), &Ally("A2"), &Ally("A3")};
  std::vector<EnemyController*> guards;
  for (int i = 0; i < 5; ++i) guards.push_back(&Guard("G" + std::to_string(i)));
  world.Tick(kDt);  // first frames: the guards take their components and become pickable

  for (EnemyController* g : guards) g->ChooseTarget();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(guards[i]->chosenEnemy.get(), &band[i]->object()) << i;
  for (AlliesController* a : band) EXPECT_FALSE(a->canPickForAttack);
  // Three allies are already claimed by now, so the fourth and fifth guards must share one. Which
  // one is random, hence only membership in the band is checked.
  for (int i = 3; i < 5; ++i) {
    ASSERT_TRUE(guards[i]->chosenEnemy);
    EXPECT_NE(guards[i]->chosenEnemy.get(), &hero->object());
    bool inBand = false;
    for (AlliesController* a : band) inBand |= guards[i]->chosenEnemy.get() == &a->object();
    EXPECT_TRUE(inBand) << i;
  }
  for (EnemyController* g : guards) EXPECT_TRUE(g->canMoveToEngagePoint);
}

TEST_F(EnemyTest, WithAnEmptyBandEveryGuardGoesForTheHero) {
  // With no ally to claim, both guards get the same hero: he is not used up by the first choice.
  EnemyController& g1 = Guard("G1");
  EnemyController& g2 = Guard("G2");
  world.Tick(kDt);
  g1.ChooseTarget();
  g2.ChooseTarget();
  EXPECT_EQ(g1.chosenEnemy.get(), &hero->object());
  EXPECT_EQ(g2.chosenEnemy.get(), &hero->object());
}

TEST_F(EnemyTest, ADeadHeroLeavesAGuardAsItWas) {
  EnemyController& g = Guard("G");
  world.Tick(kDt);
  // Cleared directly instead of through damage, so no other effect of a death plays into the
  // choice.
  hero->isAlive = false;
  g.ChooseTarget();
  EXPECT_FALSE(g.chosenEnemy);
  EXPECT_FALSE(g.canMoveToEngagePoint);
}

TEST_F(EnemyTest, AGuardStrikesOnReachingItsTargetThenEveryDamageRateUnscaled) {
  AlliesController& a = Ally("A", {0, 0, 0});
  EnemyController& g = Guard("G", {1, 0, 0});
  // The target stands 1 m away, inside this reach, so the guard can strike without walking.
  g.offsetToAttack = 1.5f;
  g.damageRate = 0.5f;
  g.damageAmount = 7;
  world.Tick(kDt);
  g.ChooseTarget();
  ASSERT_EQ(g.chosenEnemy.get(), &a.object());

  world.Tick(kDt);  // in reach: the first blow lands this frame
  EXPECT_FLOAT_EQ(a.healthScript->currentHealth, 93);
  for (int i = 0; i < 9; ++i) world.Tick(kDt);  // 0.45 s later, still one blow
  EXPECT_FLOAT_EQ(a.healthScript->currentHealth, 93);
  // Eleven ticks after the first blow, or 0.55 s, the second has landed: 100 - 2 * 7 = 86.
  world.Tick(kDt);
  world.Tick(kDt);
  EXPECT_FLOAT_EQ(a.healthScript->currentHealth, 86);
}

TEST_F(EnemyTest, AClaimedAllyStaysClaimedAfterItsGuardDied) {
  AlliesController& a = Ally("A");
  EnemyController& g = Guard("G");
  world.Tick(kDt);
  g.ChooseTarget();
  // Exactly the guard's full health, which is already lethal.
  g.health->ApplyDamage(100);
  EXPECT_FALSE(g.isAlive);
  EXPECT_TRUE(gm->enemyList.empty());
  // Nothing hands the claim back when the guard dies, so a later guard treats this ally as taken.
  EXPECT_FALSE(a.canPickForAttack);
}

TEST_F(EnemyTest, EngagedGuardsChargeAtStaggeredMomentsAndChooseWithinOneAndAHalfToTwoAndAHalfSeconds) {
  std::vector<EnemyController*> guards;
  for (int i = 0; i < 6; ++i) guards.push_back(&Guard("G" + std::to_string(i)));
  world.Tick(kDt);
  // There are no allies here, so whenever a guard does choose, it gets the hero.
  for (EnemyController* g : guards) g->Engage();
  // The two checks sit 0.05 s outside the 1.5 to 2.5 s window, so no guard may have chosen at the
  // first and all must have by the second.
  for (int i = 0; i < 29; ++i) world.Tick(kDt);  // 1.45 s
  for (EnemyController* g : guards) EXPECT_FALSE(g->canMoveToEngagePoint) << g->object().name();
  for (int i = 0; i < 22; ++i) world.Tick(kDt);  // 2.55 s
  for (EnemyController* g : guards) {
    EXPECT_TRUE(g->canMoveToEngagePoint) << g->object().name();
    EXPECT_EQ(g->chosenEnemy.get(), &hero->object());
  }
}

TEST_F(EnemyTest, AlliesClaimGuardsInListOrderAndHitThemTenTimesHarderOnTheirOwnCadence) {
  AlliesController& a1 = Ally("A1", {0, 0, 0});
  AlliesController& a2 = Ally("A2", {0, 0, 5});
  AlliesController& a3 = Ally("A3", {0, 0, 10});
  EnemyController& g1 = Guard("G1", {1, 0, 0});
  EnemyController& g2 = Guard("G2", {30, 0, 5});
  world.Tick(kDt);
  a1.ChooseTarget();
  a2.ChooseTarget();
  a3.ChooseTarget();
  EXPECT_EQ(a1.chosenEnemy.get(), &g1);
  EXPECT_EQ(a2.chosenEnemy.get(), &g2);
  // Both guards are claimed, so the third ally gets either of them.
  EXPECT_TRUE(a3.chosenEnemy.get() == &g1 || a3.chosenEnemy.get() == &g2);
  EXPECT_FALSE(g1.canPick);
  EXPECT_FALSE(g2.canPick);

  // An ally's reach is set on the guard it attacks, not on the ally. G1 stands 1 m from A1, within
  // 1.5.
  g1.playerAttackRange = 1.5f;
  a1.damageAmount = 2;
  a1.damageRate = 0.5f;
  world.Tick(kDt);  // A1 is in reach of G1: its first blow lands at once
  // 2 damage times ten takes 20 from 100. Eleven ticks later, just past the 0.5 s rate, one more
  // blow leaves 60.
  EXPECT_FLOAT_EQ(g1.health->currentHealth, 80);
  for (int i = 0; i < 11; ++i) world.Tick(kDt);
  EXPECT_FLOAT_EQ(g1.health->currentHealth, 60);
}

TEST_F(EnemyTest, InADungeonWithoutGuardsAlliesJustStandAndStartNoFight) {
  AlliesController& a = Ally("A");
  gm->enemyList.clear();
  world.Tick(kDt);
  a.Engage();
  EXPECT_TRUE(a.isInDungeon);
  EXPECT_FALSE(a.canRun);
  // Three seconds, well past the two-second roar after which an ally would otherwise pick a guard.
  for (int i = 0; i < 60; ++i) world.Tick(kDt);
  EXPECT_FALSE(a.canMoveToEngagePoint);
  EXPECT_FALSE(a.chosenEnemy);
}

TEST_F(EnemyTest, AlliesRoarForTwoSecondsBeforeTheyPickAGuard) {
  AlliesController& a = Ally("A");
  Guard("G");
  world.Tick(kDt);
  a.Engage();
  // 1.95 s, one tick short of the roar's end; the two ticks after it reach 2.05 s.
  for (int i = 0; i < 39; ++i) world.Tick(kDt);
  EXPECT_FALSE(a.chosenEnemy);
  world.Tick(kDt);
  world.Tick(kDt);
  EXPECT_TRUE(a.chosenEnemy);
  EXPECT_TRUE(a.canMoveToEngagePoint);
}

}  // namespace
}  // namespace rescue
