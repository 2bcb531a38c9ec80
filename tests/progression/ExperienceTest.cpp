#include <gtest/gtest.h>

#include "characters/HealthScript.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "game_flow/LevelUpSystem.h"
#include "progression/SaveOrLoadManager.h"
#include "support/GameTestSupport.h"
#include "ui/WinPage.h"

using namespace rescue;

namespace {

// The store, a game manager with a hero, and a win page, made in code.
struct Progress {
  std::unique_ptr<test::GameWorld> gw = test::MakeGameWorld();
  SaveOrLoadManager* save = nullptr;
  GameManager* gm = nullptr;
  HealthScript* heroHealth = nullptr;
  WinPage* win = nullptr;

  Progress() {
    World& w = **gw;
    save = &w.Create("Save").Add<SaveOrLoadManager>();
    SceneObject& hero = w.Create("Hero");
    PlayerController& pc = hero.Add<PlayerController>();
    heroHealth = &hero.Add<HealthScript>();
    pc.healthScript = Ref<HealthScript>(heroHealth);
    gm = &w.Create("GameManager").Add<GameManager>();
    gm->player = Ref<PlayerController>(&pc);
    win = &w.Create("Win").Add<WinPage>();
  }
};

}  // namespace

// Marks 15, 34, 79, 184, 428, 997...: the first mark not below the total; the lower end of the
// bar is that mark over the growth factor.
TEST(Experience, NextMarkIsTheFirstNotBelowTheTotal) {
  struct Case {
    int total;
    int next;
    int lower;
  };
  for (Case c : {Case{0, 15, 11}, Case{15, 15, 11}, Case{16, 34, 25}, Case{20, 34, 25}, Case{34, 34, 25},
                 Case{35, 79, 59}, Case{80, 184, 138}, Case{185, 428, 321}, Case{998, 2323, 1746}}) {
    SCOPED_TRACE(c.total);
    Progress p;
    p.save->SetPlayerXp(c.total);
    EXPECT_EQ(p.win->CalculateNextLevelXP(false), c.next);
    EXPECT_EQ(p.win->CalculateNextLevelXP(true), c.lower);
  }
}

// A curve that cannot grow would spin forever; it stops at the first mark instead.
TEST(Experience, ACurveThatDoesNotGrowEndsTheSearch) {
  Progress p;
  p.gm->level2Xp = 1;
  p.gm->levelUpFactor = 0.5f;
  p.save->SetPlayerXp(50);
  EXPECT_EQ(p.win->CalculateNextLevelXP(false), 1);
}

// One level-up per gain however far it passes; the next gain catches up by one more.
TEST(Experience, LevelUpSystemRaisesOneLevelPerGainAndTheHerosMaximumHealth) {
  Progress p;
  p.save->SetPlayerLevel(0);
  LevelUpSystem& lu = (**p.gw).Create("LevelUp").Add<LevelUpSystem>();
  const float health = p.heroHealth->health;
  lu.GainExperience(250);
  EXPECT_EQ(p.save->PlayerXp(), 250);
  EXPECT_EQ(p.save->PlayerLevel(), 1);
  EXPECT_EQ(lu.nextLevelUp(), 200);
  EXPECT_FLOAT_EQ(p.heroHealth->health, health + 1);
  lu.GainExperience(0);
  EXPECT_EQ(p.save->PlayerLevel(), 2);
  EXPECT_EQ(lu.nextLevelUp(), 300);
  lu.GainExperience(0);
  EXPECT_EQ(p.save->PlayerLevel(), 2) << "250 is below the next threshold";
  EXPECT_FLOAT_EQ(p.heroHealth->health, health + 2);
}
