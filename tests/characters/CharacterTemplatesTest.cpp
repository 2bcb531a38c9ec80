/*
 * Loads the hero, ally and guard templates into one scene and checks that their components find
 * each other, then that a killed guard is hidden and not removed. Each test loads its own copy and
 * runs it for 0.1 s before looking at any reference. The wave list is empty, so the second test
 * registers the guard with the GameManager by hand before striking it.
 */
#include <gtest/gtest.h>

#include <string>

#include "characters/AlliesController.h"
#include "characters/EnemyController.h"
#include "characters/HealthScript.h"
#include "game_flow/GameManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/TextLabel.h"
#include "support/GameTestSupport.h"

namespace rescue {
namespace {

// The game's own ally and guard templates, placed next to the hero.
const char* kScene = R"({ "format": 1, "name": "Templates",
  "objects": [
    { "id": "save", "name": "SaveStore", "components": [ { "type": "SaveOrLoadManager" } ] },
    { "template": "templates/hero.json", "id": "hero", "position": [0, 0, 0], "rotation": [0, 90, 0] },
    { "template": "templates/ally.json", "id": "ally", "name": "Prisoner", "position": [10, 0, 2] },
    { "template": "templates/enemy.json", "id": "guard", "name": "Guard", "position": [12, 0, 0],
      "set": { "HealthScript.health": 60 } },
    { "id": "gm", "name": "GameManager",
      "components": [ { "type": "GameManager", "player": { "ref": "hero" }, "waves": [] } ] } ] })";

TEST(CharacterTemplatesTest, AlliesAndGuardsComeWiredToTheirHealthBarsAndBubbles) {
  auto gw = test::MakeGameWorld();
  Status s = gw->LoadSceneText(kScene);
  ASSERT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
  gw->Run(0.1f);

  AlliesController& ally = *(*gw)->FindObject("Prisoner")->Get<AlliesController>();
  EXPECT_TRUE(ally.isPrisoner);
  // ASSERT is used where later lines dereference the reference, as with healthScript and the
  // slider. References that are merely checked for presence mostly use EXPECT, so one gap does not
  // hide the others.
  ASSERT_TRUE(ally.healthScript && ally.anim && ally.navAgent && ally.rb && ally.capsulCollider);
  ASSERT_TRUE(ally.healthbarSlider && ally.healthbarColorImg);
  EXPECT_FLOAT_EQ(ally.healthbarSlider->value(), 1);
  EXPECT_EQ(ally.healthbarColorImg->color(), ally.healthScript->healthbarColor);
  ASSERT_TRUE(ally.emoteImg);
  EXPECT_FALSE(ally.emoteImg->object().activeSelf());
  EXPECT_TRUE(ally.emoteText);
  EXPECT_EQ(ally.player.get(), GameManager::instance->player.get());
  EXPECT_TRUE(ally.happySfx);

  EnemyController& guard = *(*gw)->FindObject("Guard")->Get<EnemyController>();
  EXPECT_TRUE(guard.canPick);
  ASSERT_TRUE(guard.health);
  // The 60 comes from the scene's "set" entry, so this also checks that a placed template accepts
  // an override.
  EXPECT_EQ(guard.health->health, 60);
  EXPECT_TRUE(guard.navAgent && guard.animator && guard.rb && guard.sfx && guard.swordSfx);
  EXPECT_TRUE(guard.emoteText);
  // The bar shows a share of the starting health, so a guard placed with 60 begins at 1.
  EXPECT_FLOAT_EQ(guard.healthbarSlider->value(), 1);
}

TEST(CharacterTemplatesTest, ADeadGuardStaysInTheSceneWithBodyAndCanvasHidden) {
  auto gw = test::MakeGameWorld();
  Status s = gw->LoadSceneText(kScene);
  ASSERT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
  gw->Run(0.1f);
  EnemyController& guard = *(*gw)->FindObject("Guard")->Get<EnemyController>();
  // Puts the guard in the list so that its removal on death can be observed below.
  GameManager::instance->enemyList = {&guard};

  // A direct blow takes 6 from 60 and leaves 54, which is 0.9 of the bar.
  guard.health->ApplyDamage(6);  // routed blows are ten times larger
  EXPECT_FLOAT_EQ(guard.healthbarSlider->value(), 0.9f);
  // Going through the manager, the same 6 counts as 60, more than the 54 left, so this blow kills.
  // Its effects on the guard, the list and the power progress are checked before another frame
  // runs.
  GameManager::instance->TakeDamage(&guard, 6);
  EXPECT_FALSE(guard.isAlive);
  EXPECT_TRUE(GameManager::instance->enemyList.empty());
  EXPECT_EQ(GameManager::instance->superPowerProgress, 1);
  // Leaves time for the body to be hidden; the object itself must still be found and active.
  gw->Run(0.5f);
  EXPECT_TRUE((*gw)->FindObject("Guard"));
  EXPECT_TRUE(guard.object().activeSelf());
  EXPECT_FALSE(guard.rootMesh->activeSelf());
  EXPECT_FALSE(guard.playerCanvas->object().activeSelf());
}

}  // namespace
}  // namespace rescue
