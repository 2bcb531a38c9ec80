/*
 * Checks the boss wave from the walk into his intro to the gate that his death opens. Most tests
 * share a fixture that loads a small two-wave scene; some walk the hero into the intro and time
 * what follows, others fill the enemy list by hand and strike at once. Time advances only through
 * explicit ticks, so delays can be checked to within a couple of frames. The last test plays the
 * larger test level with a whole band.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/SFXManager.h"
#include "characters/AlliesController.h"
#include "characters/EnemyController.h"
#include "characters/Enemy_Boss.h"
#include "characters/HealthScript.h"
#include "game_flow/GameManager.h"
#include "game_flow/WaveController.h"
#include "characters/PlayerController.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/cameras/CameraBrain.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Slider.h"
#include "support/GameTestSupport.h"
#include "ui/BossHealthBar.h"

namespace rescue {
namespace {

constexpr float kDt = 1.0f / 60;

// Two waves: the boss wave (a guard, then the boss) and the final stretch behind its gate.
class BossWaveTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so the tests can use gm, boss and guard
  // without checking them again.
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

  // Wave 0 is the boss's own wave and wave 1 the final stretch.
  Animator& Gate(int wave) { return *gm->waves[wave]->gateAnim; }

  // Walks the hero to the end of the boss wave's corridor; returns the game time the intro began.
  double WalkIntoTheIntro() {
    // The walk gets at most 1200 ticks, or 20 s. The returned time is read after the tick that set
    // isBossplayed, so later delays are measured from that frame.
    gm->StartLevel();
    for (int i = 0; i < 60 * 20 && !gm->isBossplayed; ++i) world.Tick(kDt);
    EXPECT_TRUE(gm->isBossplayed) << "the hero never reached the boss";
    return world.clock().time();
  }
  bool Roaring() const {
    // The clip's name is compared as well, so another sound playing on one of his sources does not
    // count as the roar.
    for (AudioSource* a : boss->object().GetAll<AudioSource>())
      if (a->IsPlaying() && a->clip && a->clip->name() == "sounds/boss_roar.wav") return true;
    return false;
  }

  // Must stay declared before `world`, which is initialised from it; members are built in
  // declaration order. The raw pointers below are borrowed from this world.
  std::unique_ptr<test::GameWorld> game = test::MakeGameWorld(RESCUE_SOURCE_ASSETS, 3);
  World& world = **game;
  GameManager* gm = nullptr;
  Enemy_Boss* boss = nullptr;
  EnemyController* guard = nullptr;
};

TEST_F(BossWaveTest, TheBossTemplateOutweighsAGuardAndComesWired) {
  EXPECT_GT(boss->health->health, 3 * guard->health->health);
  EXPECT_GT(boss->damageAmount, guard->damageAmount);
  EXPECT_GT(boss->rootMesh->Get<MeshRenderer>()->size().y, 1.5f * guard->rootMesh->Get<MeshRenderer>()->size().y);
  ASSERT_TRUE(boss->sfx && boss->sfx->clips.size() > 0);
  EXPECT_EQ(boss->sfx->clips[0]->name(), "sounds/boss_roar.wav");
  EXPECT_TRUE(boss->animator && boss->navAgent && boss->rb && boss->healthbarSlider && boss->emoteText);
  EXPECT_EQ(boss->object().Get<Animator>()->controller->path, "animators/boss.json");
}

TEST_F(BossWaveTest, OneIntroStagesTheFirstWavesBossThenTheFightStartsFiveAndAHalfSecondsIn) {
  VirtualCamera& bossCam = *gm->bossCamera;
  VirtualCamera& heroCam = *gm->player->vistarigCamera;
  CameraBrain& brain = *world.FindFirst<CameraBrain>();
  const double t0 = WalkIntoTheIntro();
  const Vec3 stand = gm->player->transform().position();

  // First moments of each step, in seconds after the start.
  double intro = -1, roar = -1, cameraBack = -1, fight = -1;
  int intros = 0, bossView = 0, frames = 0;
  std::string last = boss->object().Get<Animator>()->currentState();
  for (int i = 0; i < 60 * 8; ++i) {
    world.Tick(kDt);
    const double t = world.clock().time() - t0;
    const std::string& state = boss->object().Get<Animator>()->currentState();
    // Counts entries into Intro, not frames spent in it: the last state must differ. The increment
    // comes last in the condition, so it runs on each entry, while the time is stored for the
    // first alone.
    if (state == "Intro" && last != "Intro" && ++intros == 1) intro = t;
    last = state;
    if (roar < 0 && Roaring()) roar = t;
    if (cameraBack < 0 && heroCam.priority() == 10) cameraBack = t;
    if (fight < 0 && !gm->enemyList.empty()) fight = t;
    // The frame at 4 s is left out because the view changes hands there; the 1e-6 absorbs rounding
    // in the summed time steps.
    if (t < 4 - 1e-6) {
      ++frames;
      bossView += bossCam.priority() == 10 && heroCam.priority() == 0 && brain.liveCamera() == &bossCam;
    }
    // `fight` is updated above, so the hero must stand still on each frame before the fight begins
    // but may move from that frame on.
    if (fight < 0) {
      EXPECT_EQ(gm->player->transform().position(), stand) << "at " << t;
    }
    EXPECT_NE(guard->object().Get<Animator>()->currentState(), "Intro");
  }
  // Two frames of tolerance, about 0.033 s: a fight expected at 5.5 s may start between roughly
  // 5.467 and 5.533.
  const double slack = 2 * kDt + 1e-6;
  EXPECT_EQ(bossView, frames) << "the boss camera must hold from 0 to 4 s";
  EXPECT_NEAR(intro, 1.5, slack);
  EXPECT_NEAR(roar, 2.0, slack);
  EXPECT_NEAR(cameraBack, 4.0, slack);
  EXPECT_EQ(bossCam.priority(), 0);
  EXPECT_NEAR(fight, 5.5, slack);
  EXPECT_EQ(intros, 1);
  // The fight was engaged once: each guard entered the list once.
  EXPECT_EQ(gm->enemyList.size(), 2u);
}

TEST_F(BossWaveTest, ABossWaveWithoutItsBossSaysSoAndStillComesToItsFight) {
  // Relies on the boss being the last entry in the wave's enemy list; the guard stays.
  gm->waves[0]->thisWaveEnemies.pop_back();
  LogCapture log;
  const double t0 = WalkIntoTheIntro();
  EXPECT_TRUE(log.Contains("no Enemy_Boss"));
  while (gm->enemyList.empty() && world.clock().time() - t0 < 7) world.Tick(kDt);
  // The loop above gives up at 7 s, so a fight that never starts fails here. The expected delay is
  // the same as with a boss present.
  EXPECT_NEAR(world.clock().time() - t0, 5.5, 2 * kDt);
  ASSERT_EQ(gm->enemyList.size(), 1u);
  EXPECT_EQ(gm->enemyList[0].get(), guard);
}

TEST_F(BossWaveTest, TheBossesDeathOpensTheLastWavesGateOnceAndAddsOneGaugeStep) {
  gm->enemyList = {guard, boss};
  // The two blows add up to a tenth of his health, and that total must kill him. With 500 health,
  // 49 leaves him alive and 1 more fells him.
  gm->TakeDamage(boss, boss->health->health / 10 - 1);  // not quite
  world.Tick(kDt);
  EXPECT_TRUE(boss->isAlive);
  EXPECT_EQ(Gate(1).currentState(), "Closed");

  gm->TakeDamage(boss, 1);
  EXPECT_FALSE(boss->isAlive);
  EXPECT_EQ(gm->enemyList.size(), 1u);
  EXPECT_EQ(gm->enemyList[0].get(), guard);
  EXPECT_EQ(gm->superPowerProgress, 1);
  // Read before the next tick, while the trigger is still pending; the animator has not yet acted
  // on it.
  EXPECT_TRUE(Gate(1).IsTriggerSet("Open"));
  EXPECT_FALSE(Gate(0).IsTriggerSet("Open"));  // the boss's own dungeon gate is the prisoners' business
  // His mesh and canvas are hidden, but the boss object itself stays active.
  EXPECT_FALSE(boss->rootMesh->activeSelf());
  EXPECT_FALSE(boss->playerCanvas->object().activeSelf());
  EXPECT_TRUE(boss->object().activeSelf());

  // Two seconds let the gate finish opening and use up its trigger, so a trigger found set after
  // the extra blow would have to be a new one.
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
  // A guard fills the gauge by one step, just as the boss does; the gate is what sets the boss's
  // death apart.
  EXPECT_EQ(gm->superPowerProgress, 1);
}

// The HUD's boss bar and title card only watch the fight: the card for the length of the intro, the
// bar from the intro until a moment after his fall, emptying as he is hit.
TEST_F(BossWaveTest, TheHudShowsTheTitleForTheIntroAndTheBarUntilTheBossFalls) {
  // The HUD parts are built by hand and start hidden, so the first tick shows that the script
  // leaves them hidden before any intro.
  SceneObject& bar = world.Create("BossBar");
  Slider& slider = bar.Add<Slider>();
  bar.SetActive(false);
  SceneObject& card = world.Create("BossTitle");
  card.SetActive(false);
  BossHealthBar& hud = world.Create("BossHud").Add<BossHealthBar>();
  hud.bar = Ref<SceneObject>(&bar);
  hud.barSlider = Ref<Slider>(&slider);
  hud.titleCard = Ref<SceneObject>(&card);
  world.Tick(kDt);
  EXPECT_FALSE(bar.activeSelf());
  EXPECT_FALSE(card.activeSelf());

  const double start = WalkIntoTheIntro();
  // One more tick gives the HUD a full frame in which the intro is already under way.
  world.Tick(kDt);
  EXPECT_TRUE(card.activeSelf());
  EXPECT_TRUE(bar.activeSelf());
  EXPECT_FLOAT_EQ(slider.value(), 1);
  while (world.clock().time() < start + 5.4) world.Tick(kDt);
  EXPECT_TRUE(card.activeSelf()) << "the title went before the intro ended";
  while (world.clock().time() < start + 5.6) world.Tick(kDt);
  EXPECT_FALSE(card.activeSelf()) << "the title stayed into the fight";
  EXPECT_TRUE(bar.activeSelf());

  // Damage goes straight to the health component here, so the amount is in plain health points: a
  // quarter off leaves 0.75. The check needs no other blow to have landed in the first tenth of a
  // second of the fight.
  boss->health->ApplyDamage(boss->health->health * 0.25f);
  world.Tick(kDt);
  EXPECT_NEAR(slider.value(), 0.75f, 1e-4f);
  boss->health->ApplyDamage(boss->health->health);
  world.Tick(kDt);
  EXPECT_FLOAT_EQ(slider.value(), 0);
  EXPECT_TRUE(bar.activeSelf()) << "the emptied bar should stay a moment";
  // 90 ticks are 1.5 s, by which time the emptied bar must be gone.
  for (int i = 0; i < 90; ++i) world.Tick(kDt);
  EXPECT_FALSE(bar.activeSelf());
  EXPECT_FALSE(card.activeSelf());
}

// The test level's boss wave, reached with the band the first dungeon gave.
TEST(BossInTheTestLevel, TheIntroStopsTheWholeBandAndTheBossIsFoughtToTheGate) {
  auto game = test::MakeGameWorld(RESCUE_SOURCE_ASSETS, 1);
  World& world = **game;
  Status s = game->LoadSceneFile(std::string(RESCUE_TEST_FIXTURES) + "/game/level.json");
  ASSERT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
  world.Tick(kDt);
  GameManager& gm = *GameManager::instance;
  gm.debugger = true;
  gm.StartLevel();
  std::string atStart;
  for (int i = 0; i < 60 * 90 && !gm.isBossplayed; ++i) {
    // A fresh capture for each tick keeps only that frame's log, so atStart holds just the lines
    // written on the frame the intro began.
    LogCapture log;
    world.Tick(kDt);
    if (gm.isBossplayed) atStart = log.text();
  }
  ASSERT_TRUE(gm.isBossplayed);
  ASSERT_EQ(gm.currentWaveIndex, 1);
  ASSERT_FALSE(gm.allies.empty());
  // With debugger on, the log names each character sent to Idle; the hero and every ally must
  // appear in that one frame.
  EXPECT_NE(atStart.find(gm.player->object().name() + " Idle"), std::string::npos);
  for (auto& ally : gm.allies) EXPECT_NE(atStart.find(ally->object().name() + " Idle"), std::string::npos) << ally->object().name();

  Enemy_Boss& boss = *world.FindObject("Boss")->Get<Enemy_Boss>();
  EXPECT_EQ(gm.BossOfTheLevel().get(), &boss);
  Animator& lastGate = *gm.waves.back()->gateAnim;
  gm.debugger = false;
  // At most 120 s of game time, with a tap every 20 ticks, or three a second. If time runs out the
  // boss is still alive and the check below fails.
  for (int i = 0; i < 60 * 120 && boss.isAlive; ++i) {
    if (i % 20 == 0) gm.RiseAttackSpeedOnTap();  // a player tapping through the fight
    world.Tick(kDt);
  }
  EXPECT_FALSE(boss.isAlive);
  for (int i = 0; i < 120; ++i) world.Tick(kDt);
  EXPECT_EQ(lastGate.currentState(), "Open");
}

}  // namespace
}  // namespace rescue
