/*
 * Checks the health component's life cycle: creation fills it, damage lowers it and the bar, and
 * reaching zero or less kills its owner once. MakeEnemy builds an object with an owner, a bar and
 * the health, and the tests then strike it directly or through the manager, which scales the
 * band's blows.
 */
#include <gtest/gtest.h>

#include "characters/EnemyController.h"
#include "characters/HealthScript.h"
#include "game_flow/GameManager.h"
#include "platform/scene/World.h"
#include "platform/widgets/Slider.h"
#include "support/TestWorld.h"

namespace rescue {
namespace {

// Counts its deaths and notes the bar as it stood when it died.
class CountingEnemy : public Enemy_Base {
 public:
  // Reading the bar inside Die shows the order of events: the bar must already be at zero when the
  // owner is told.
  void Die() override {
    ++deaths;
    barAtDeath = healthbarSlider ? healthbarSlider->value() : -1;
  }
  int deaths = 0;
  float barAtDeath = -1;
};

// Plain pointers into the world given to MakeEnemy, usable only while that world lives.
template <class Owner>
struct MadeEnemy {
  SceneObject* object;
  Owner* owner;
  HealthScript* health;
  Slider* bar;
};

template <class Owner>
MadeEnemy<Owner> MakeEnemy(World& world, float health) {
  SceneObject& o = world.Create("Guard");
  Slider& bar = world.Create("Bar", &o.transform()).Add<Slider>();
  Owner& owner = o.Add<Owner>();
  owner.healthbarSlider = &bar;
  world.BeginCreateBatch();  // the health finds its owner on creation
  HealthScript& h = o.Add<HealthScript>();
  // Set inside the batch, so both values are in place when creation runs at EndCreateBatch and
  // copies health into currentHealth.
  h.health = health;
  h.chooseCharacter = ChooseCharacter::ENEMY;
  world.EndCreateBatch();
  return {&o, &owner, &h, &bar};
}

TEST(HealthScriptTest, CreationFillsHealthAndTheBar) {
  test::TestWorld world;
  auto e = MakeEnemy<CountingEnemy>(world, 80);
  EXPECT_EQ(e.health->currentHealth, 80);
  EXPECT_TRUE(e.health->alive);
  EXPECT_FLOAT_EQ(e.bar->value(), 1);
}

TEST(HealthScriptTest, DamageReachingExactlyZeroKillsAndTheBarShowsZeroFirst) {
  test::TestWorld world;
  auto e = MakeEnemy<CountingEnemy>(world, 100);
  e.health->ApplyDamage(60);
  EXPECT_TRUE(e.health->alive);
  // 40 of 100 left; the bar holds a fraction from 0 to 1, not points.
  EXPECT_FLOAT_EQ(e.bar->value(), 0.4f);
  EXPECT_EQ(e.owner->deaths, 0);
  e.health->ApplyDamage(40);
  EXPECT_EQ(e.health->currentHealth, 0);
  EXPECT_FALSE(e.health->alive);
  EXPECT_FALSE(e.owner->isAlive);
  EXPECT_EQ(e.owner->deaths, 1);
  EXPECT_FLOAT_EQ(e.owner->barAtDeath, 0);
}

TEST(HealthScriptTest, OnlyTheFirstLethalHitCallsDeathAndLaterHitsAreIgnored) {
  test::TestWorld world;
  auto e = MakeEnemy<CountingEnemy>(world, 30);
  e.health->ApplyDamage(45);  // two blows landing in the same frame
  e.health->ApplyDamage(45);
  EXPECT_EQ(e.owner->deaths, 1);
  EXPECT_EQ(e.health->currentHealth, -15);  // no clamp, and the second blow changed nothing
  // Negative damage is ignored as well, so a dead enemy cannot be healed back this way.
  e.health->ApplyDamage(-100);
  EXPECT_EQ(e.health->currentHealth, -15);
}

TEST(HealthScriptTest, TheBandsBlowsGoThroughTheManagerTimesTenTrapsAndGuardsHitUnscaled) {
  test::TestWorld world;
  GameManager& gm = world.Create("GameManager").Add<GameManager>();
  auto e = MakeEnemy<EnemyController>(world, 100);
  // Linked by hand because no tick runs in this test.
  e.owner->health = e.health;
  // 2 times ten takes 20 off, while the direct hit of 15 below takes just 15: 100, 80, 65.
  gm.TakeDamage(e.owner, 2);
  EXPECT_EQ(e.health->currentHealth, 80);
  e.health->ApplyDamage(15);
  EXPECT_EQ(e.health->currentHealth, 65);
}

TEST(HealthScriptTest, AnEnemyDeathLeavesTheListAndAddsOneGaugeStepOnce) {
  test::TestWorld world;
  GameManager& gm = world.Create("GameManager").Add<GameManager>();
  auto a = MakeEnemy<EnemyController>(world, 10);
  auto b = MakeEnemy<EnemyController>(world, 10);
  gm.enemyList = {a.owner, b.owner};
  a.health->ApplyDamage(10);
  // The repeated blow must neither remove a second guard nor raise the gauge to 2.
  a.health->ApplyDamage(10);
  ASSERT_EQ(gm.enemyList.size(), 1u);
  EXPECT_EQ(gm.enemyList[0].get(), b.owner);
  EXPECT_EQ(gm.superPowerProgress, 1);
  EXPECT_FALSE(a.owner->isAlive);
  // The dead guard stays in the scene, only hidden.
  EXPECT_FALSE(a.object->isDestroyed());
}

}  // namespace
}  // namespace rescue
