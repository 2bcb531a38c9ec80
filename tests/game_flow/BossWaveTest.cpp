#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/SFXManager.h"
#include "characters/EnemyController.h"
#include "characters/Enemy_Boss.h"
#include "characters/HealthScript.h"
#include "game_flow/GameManager.h"
#include "level/WaveController.h"
#include "platform/animation/Animator.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/widgets/Canvas.h"
#include "support/GameTestSupport.h"

namespace rescue {
namespace {

constexpr float kDt = 1.0f / 60;

// Two waves: the boss wave (a guard, then the boss) and the final stretch behind its gate.
class BossWaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Status s = game->LoadSceneFile(std::string(RESCUE_TEST_FIXTURES) + "/game/boss-wave.json");
    ASSERT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
    world.Tick(kDt);
    gm = GameManager::instance.get();
    ASSERT_TRUE(gm);
    boss = world.FindObject("Boss")->Get<Enemy_Boss>();
    guard = world.FindObject("Guard")->Get<EnemyController>();
    ASSERT_TRUE(boss && guard);
  }

  Animator& Gate(int wave) { return *gm->waves[wave]->gateAnim; }

  std::unique_ptr<test::GameWorld> game = test::MakeGameWorld(RESCUE_SOURCE_ASSETS, 3);
  World& world = **game;
  GameManager* gm = nullptr;
  Enemy_Boss* boss = nullptr;
  EnemyController* guard = nullptr;
};

TEST_F(BossWaveTest, TheBossTemplateOutweighsAGuardAndComesWired) {
  EXPECT_GT(boss->health->health, 3 * guard->health->health);
  EXPECT_GT(boss->damageAmount, guard->damageAmount);
  EXPECT_GT(boss->rootMesh->Get<MeshRenderer>()->size.y, 1.5f * guard->rootMesh->Get<MeshRenderer>()->size.y);
  ASSERT_TRUE(boss->sfx && boss->sfx->clips.size() > 0);
  EXPECT_EQ(boss->sfx->clips[0]->name(), "sounds/roar.wav");
  EXPECT_TRUE(boss->animator && boss->navAgent && boss->rb && boss->healthbarSlider && boss->emoteText);
  EXPECT_EQ(boss->object().Get<Animator>()->controller->path, "animators/boss.json");
}

TEST_F(BossWaveTest, TheBossesDeathOpensTheLastWavesGateOnceAndAddsOneGaugeStep) {
  gm->enemyList = {guard, boss};
  gm->TakeDamage(boss, boss->health->health / 10 - 1);  // not quite
  world.Tick(kDt);
  EXPECT_TRUE(boss->isAlive);
  EXPECT_EQ(Gate(1).currentState(), "Closed");

  gm->TakeDamage(boss, 1);
  EXPECT_FALSE(boss->isAlive);
  EXPECT_EQ(gm->enemyList.size(), 1u);
  EXPECT_EQ(gm->enemyList[0].get(), guard);
  EXPECT_EQ(gm->superPowerProgress, 1);
  EXPECT_TRUE(Gate(1).IsTriggerSet("Open"));
  EXPECT_FALSE(Gate(0).IsTriggerSet("Open"));  // the boss's own dungeon gate is the prisoners' business
  EXPECT_FALSE(boss->rootMesh->activeSelf());
  EXPECT_FALSE(boss->playerCanvas->object().activeSelf());
  EXPECT_TRUE(boss->object().activeSelf());

  for (int i = 0; i < 120; ++i) world.Tick(kDt);
  EXPECT_EQ(Gate(1).currentState(), "Open");
  const int transitions = Gate(1).transitionCount();
  gm->TakeDamage(boss, 100);  // blows on the fallen boss change nothing
  world.Tick(kDt);
  EXPECT_FALSE(Gate(1).IsTriggerSet("Open"));
  EXPECT_EQ(Gate(1).transitionCount(), transitions);
  EXPECT_EQ(gm->superPowerProgress, 1);
}

TEST_F(BossWaveTest, AnOrdinaryGuardsDeathOpensNoGate) {
  gm->enemyList = {guard, boss};
  gm->TakeDamage(guard, guard->health->health);
  EXPECT_FALSE(guard->isAlive);
  EXPECT_FALSE(Gate(1).IsTriggerSet("Open"));
  EXPECT_EQ(gm->superPowerProgress, 1);
}

}  // namespace
}  // namespace rescue
