#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "characters/AlliesController.h"
#include "characters/CharacterAnimation.h"
#include "characters/HealthScript.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "game_flow/WaveController.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/World.h"
#include "support/GameTestSupport.h"
#include "ui/HUDPage.h"
#include "ui/UI_Items.h"

namespace rescue {
namespace {

constexpr float kDt = 0.1f;

// Counts the HUD refreshes (the band counter is one such item).
class CountingItem : public QV::UI::UI_Items {
 public:
  int refreshes = 0;
  void SetValues() override { ++refreshes; }
};

// A hero with a slot grid behind him, one wave heading to an entry point at x = 30, and band
// members made in code. With no navigation mesh their agents never walk them, so they stay where a
// test puts them;
// slots are handed out as the hero hands them out, one member after the other in band order.
class BandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gm = &world.Create("GameManager").Add<GameManager>();
    gm->debugger = true;
    SceneObject& h = world.Create("Hero");
    h.SetTag("Player");
    world.BeginCreateBatch();
    hero = &h.Add<PlayerController>();
    hero->normalSpeed = 4;
    hero->runSpeed = 8;
    hero->columns = 3;
    hero->spaceBetweenAllies = 1.5f;
    hero->alliesFollowOffset = {-2, 0, -1.5f};
    world.EndCreateBatch();
    gm->player = hero;
    wave = &world.Create("Wave").Add<WaveController>();
    SceneObject& entry = world.Create("Entry");
    entry.transform().SetPosition({30, 0, 0});
    wave->dungeonEntryPoint = {Ref<SceneObject>(&entry)};
    gm->waves = {wave};
    gm->currentWave = wave;
  }

  AlliesController& AddMember(const std::string& name, Vec3 position, bool joined = true) {
    AlliesController& a = test::MakeFighter<AlliesController>(world, name, position, ChooseCharacter::ALLIES, 100,
                                                              "animators/ally.json", "Ally");
    if (joined) gm->allies.push_back(&a);
    return a;
  }

  // A prisoner of this wave that the wave has just freed.
  AlliesController& Free(const std::string& name, Vec3 position) {
    AlliesController& a = AddMember(name, position);
    wave->thisWavePrisoners.push_back(&a);
    a.isPrisoner = false;
    a.PrisonersWalkToPlayer();
    return a;
  }

  void HandOutSlots() {
    for (auto& a : gm->allies) a->ChooseRandomPosToFollow();
  }

  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world.Tick(kDt);
  }

  // A live HUD with one item; returns the item so a test can count refreshes.
  CountingItem& WatchHud() {
    SceneObject& o = world.Create("HUD");
    HUDPage& hud = o.Add<HUDPage>();
    CountingItem& item = o.Add<CountingItem>();
    hud.items = {&item};
    HUDPage::instance = &hud;
    return item;
  }

  int SlotOf(const AlliesController& a) const {
    for (size_t i = 0; i < hero->randomPositionForAllies.size(); ++i)
      if (a.standingPosition.get() == hero->randomPositionForAllies[i].get()) return static_cast<int>(i);
    return -1;
  }

  std::unique_ptr<test::GameWorld> game = test::MakeGameWorld(RESCUE_SOURCE_ASSETS, 7);
  World& world = **game;
  GameManager* gm = nullptr;
  PlayerController* hero = nullptr;
  WaveController* wave = nullptr;
};

TEST_F(BandTest, InASmallBandArrivedPrisonersWaitForTheWavesLastOne) {
  AlliesController& p1 = Free("P1", {20, 0, 0});
  AlliesController& p2 = Free("P2", {20, 0, 6});
  LogCapture log;
  Run(3);
  EXPECT_EQ(wave->thisWavePrisoners.size(), 2u);

  p1.transform().SetPosition(hero->transform().position());
  Run(5);
  ASSERT_EQ(wave->thisWavePrisoners.size(), 1u);
  EXPECT_EQ(wave->thisWavePrisoners[0].get(), &p2);
  EXPECT_FALSE(p1.prisonerReachPlayer);
  EXPECT_EQ(log.Count("P1 Happiness"), 1);  // cheers once while it waits
  Run(25);
  EXPECT_FALSE(hero->canExit);
  EXPECT_EQ(gm->currentWaveIndex, 0);

  p2.transform().SetPosition(hero->transform().position() + Vec3{1, 0, 1});
  Run(2);
  EXPECT_TRUE(wave->thisWavePrisoners.empty());
  EXPECT_TRUE(p1.prisonerReachPlayer);
  EXPECT_TRUE(p2.prisonerReachPlayer);
  EXPECT_EQ(log.Count("P1 Happiness"), 1);
  EXPECT_EQ(log.Count("P2 Happiness"), 1);
  Run(21);  // the hero walks out two seconds after the band is complete; this wave has no exit points
  EXPECT_EQ(gm->currentWaveIndex, 1);
}

TEST_F(BandTest, InABandOfFourOrMoreAFarPrisonerCountsAsArrivedWithinFrames) {
  AddMember("A1", {0, 0, -2});
  AddMember("A2", {1, 0, -2});
  AddMember("A3", {-1, 0, -2});
  AlliesController& p = Free("P4", {40, 0, 0});
  CountingItem& hud = WatchHud();
  int frames = 0;
  while (!p.prisonerReachPlayer && frames < 60) {
    world.Tick(kDt);
    ++frames;
  }
  EXPECT_TRUE(p.prisonerReachPlayer);
  EXPECT_GT(p.transform().position().x, 39);  // nowhere near the hero
  EXPECT_TRUE(wave->thisWavePrisoners.empty());
  EXPECT_EQ(hud.refreshes, 1) << "the band counter shows the new member once";
}

TEST_F(BandTest, ReachPointsFillTheGridOfOffsetsMinusTwoToOneAroundTheHero) {
  hero->transform().SetPosition({5, 0, 3});
  AlliesController& p = AddMember("P", {20, 0, 0});
  std::set<std::pair<int, int>> seen;
  for (int i = 0; i < 400; ++i) {
    p.PrisonersWalkToPlayer();
    const Json v = game->Probe("P/AlliesController.reachToPlayer");
    seen.insert({static_cast<int>(std::lround(v[0].get<float>() - 5)), static_cast<int>(std::lround(v[2].get<float>() - 3))});
  }
  std::set<std::pair<int, int>> grid;
  for (int a = -2; a <= 1; ++a)
    for (int b = -2; b <= 1; ++b) grid.insert({a, b});
  EXPECT_EQ(seen, grid);
}

TEST_F(BandTest, SlotsAreHandedOutInListOrderAndRetakingOneFreesTheOld) {
  wave->thisWavePrisoners = {};
  AlliesController& a = AddMember("A", {0, 0, -3});
  AlliesController& b = AddMember("B", {0, 0, -4});
  AlliesController& c = AddMember("C", {0, 0, -5});
  for (auto* m : {&a, &b, &c}) wave->thisWavePrisoners.push_back(m);
  for (auto* m : {&a, &b, &c}) m->isPrisoner = true;  // stay put while the grid is built
  Run(1);
  ASSERT_EQ(hero->randomPositionForAllies.size(), 3u);

  HandOutSlots();
  EXPECT_EQ(SlotOf(a), 0);
  EXPECT_EQ(SlotOf(b), 1);
  EXPECT_EQ(SlotOf(c), 2);
  for (auto* m : {&a, &b, &c}) EXPECT_TRUE(m->canRun);
  for (auto& s : hero->randomPositionForAllies) EXPECT_FALSE(s->IsFree);

  // With slot 0 given up, C moves into it and leaves its own behind.
  hero->randomPositionForAllies[0]->IsFree = true;
  a.standingPosition.reset();
  c.ChooseRandomPosToFollow();
  EXPECT_EQ(SlotOf(c), 0);
  EXPECT_FALSE(hero->randomPositionForAllies[0]->IsFree);
  EXPECT_TRUE(hero->randomPositionForAllies[2]->IsFree);

  // No slot free: the ally keeps the one it holds.
  hero->randomPositionForAllies[2]->IsFree = false;
  b.ChooseRandomPosToFollow();
  EXPECT_EQ(SlotOf(b), 1);
}

TEST_F(BandTest, AFollowerCatchesUpFastFarOffSlowlyNearAndJoinsTheHeroAtItsSlot) {
  AlliesController& a = AddMember("A", {-20, 0, -1.5f});
  wave->thisWavePrisoners = {&a};
  Run(1);
  wave->thisWavePrisoners.clear();
  ASSERT_EQ(hero->randomPositionForAllies.size(), 1u);
  a.ChooseRandomPosToFollow();
  const Vec3 slot = hero->randomPositionForAllies[0]->RandomObj->transform().position();

  Vec3 before = a.transform().position();
  world.Tick(kDt);
  EXPECT_NEAR((a.transform().position() - before).Magnitude(), 1.2f * 8 * kDt, 1e-4);

  a.transform().SetPosition(slot + Vec3{-2.5f, 0, 0});
  before = a.transform().position();
  world.Tick(kDt);
  EXPECT_NEAR((a.transform().position() - before).Magnitude(), 1.2f * 4 * kDt, 1e-4);
  EXPECT_EQ(a.transform().parent(), nullptr);

  Run(6);
  EXPECT_EQ(a.transform().parent(), &hero->transform());
  EXPECT_FALSE(a.canRun);
  const Vec3 joinedAt = a.transform().position();
  EXPECT_LT(std::fabs(joinedAt.x - slot.x), 0.3f);
  EXPECT_LT(std::fabs(joinedAt.z - slot.z), 0.3f);
  // From now on it rides along.
  hero->transform().SetPosition(hero->transform().position() + Vec3{5, 0, 0});
  EXPECT_NEAR(a.transform().position().x, joinedAt.x + 5, 1e-4);
}

TEST_F(BandTest, AnAllyFallingOnTheRoadClosesUpTheFormationFromOnePastTheGap) {
  AlliesController& a = AddMember("A", {0, 0, -3});
  AlliesController& b = AddMember("B", {0, 0, -4});
  AlliesController& c = AddMember("C", {0, 0, -5});
  wave->thisWavePrisoners = {&a, &b, &c};
  for (auto* m : {&a, &b, &c}) m->isPrisoner = true;
  Run(1);
  wave->thisWavePrisoners.clear();
  HandOutSlots();

  a.healthScript->ApplyDamage(100);
  EXPECT_FALSE(a.isAlive);
  ASSERT_EQ(gm->allies.size(), 2u);
  EXPECT_EQ(SlotOf(b), 1);  // at the gap's own list index: keeps its slot
  EXPECT_EQ(SlotOf(c), 0);
  EXPECT_TRUE(hero->randomPositionForAllies[2]->IsFree);

  Ref<SceneObject> body(&a.object());
  Run(29);
  EXPECT_TRUE(body);
  Run(2);
  EXPECT_FALSE(body);  // removed three seconds after death
}

// Closing up moves only the allies from one past the first free slot on: with no free slot, or
// with a band that ends at the gap's own index or before, nobody moves.
TEST_F(BandTest, ClosingUpTheFormationMovesOnlyThoseFromOnePastTheGap) {
  std::vector<AlliesController*> all;
  for (const char* name : {"A", "B", "C", "D"}) all.push_back(&AddMember(name, {-10, 0, -10}));  // far from any slot
  for (auto* m : all) {
    wave->thisWavePrisoners.push_back(m);
    m->isPrisoner = true;  // stay put while the grid is built
  }
  Run(1);
  wave->thisWavePrisoners.clear();
  ASSERT_EQ(hero->randomPositionForAllies.size(), 4u);
  // The band left after one member fell (its slot freed), and each survivor's slot afterwards.
  struct Case { const char* what; int fallen; std::vector<int> band; std::vector<int> slots; std::vector<bool> sent; };
  const Case cases[] = {
      {"no free slot", -1, {0, 1, 2, 3}, {0, 1, 2, 3}, {false, false, false, false}},
      {"gap at 1, band of j + 1", 1, {0, 2}, {0, 2}, {false, false}},
      {"gap at 2, band of fewer", 2, {0, 1}, {0, 1}, {false, false}},
      {"gap at 1, band of 3", 1, {0, 2, 3}, {0, 2, 1}, {false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (auto& slot : hero->randomPositionForAllies) slot->IsFree = true;
    gm->allies.clear();
    for (auto* m : all) {
      m->standingPosition.reset();
      gm->allies.push_back(m);
    }
    HandOutSlots();  // A, B, C, D on slots 0 to 3
    gm->allies.clear();
    for (int i : c.band) gm->allies.push_back(all[i]);
    if (c.fallen >= 0) hero->randomPositionForAllies[c.fallen]->IsFree = true;
    for (auto* m : all) m->canRun = false;
    gm->ResetFollowQueue();
    for (size_t k = 0; k < c.band.size(); ++k) {
      EXPECT_EQ(SlotOf(*all[c.band[k]]), c.slots[k]) << all[c.band[k]]->object().name();
      EXPECT_EQ(all[c.band[k]]->canRun, c.sent[k]) << all[c.band[k]]->object().name();
    }
  }
}

TEST_F(BandTest, AnAllyThatHasFoughtLeavesItsGapOpenWhenItFalls) {
  AlliesController& a = AddMember("A", {0, 0, -3});
  AlliesController& b = AddMember("B", {0, 0, -4});
  wave->thisWavePrisoners = {&a, &b};
  for (auto* m : {&a, &b}) m->isPrisoner = true;
  Run(1);
  wave->thisWavePrisoners.clear();
  HandOutSlots();
  a.isInDungeon = true;
  a.healthScript->ApplyDamage(500);
  EXPECT_TRUE(hero->randomPositionForAllies[0]->IsFree);
  EXPECT_EQ(SlotOf(b), 1);
}

TEST_F(BandTest, ADeadAllyDoesNothingAtAll) {
  AlliesController& a = AddMember("A", {-20, 0, 0});
  wave->thisWavePrisoners = {&a};
  Run(1);
  a.ChooseRandomPosToFollow();
  a.isAlive = false;
  const Vec3 before = a.transform().position();
  Run(5);
  EXPECT_EQ(a.transform().position(), before);
}

TEST_F(BandTest, AtTheLevelEndAnAllyArrivesAtItsRewardPointOnlyWithinHalfAMetreOnXAndAThirdOnZ) {
  struct Case {
    Vec3 offset;
    bool arrives;
  };
  const Case cases[] = {
      {{0.45f, 0, 0.25f}, true}, {{-0.45f, 3, -0.25f}, true},  // height is ignored
      {{0.55f, 0, 0.1f}, false}, {{0.1f, 0, 0.35f}, false},
  };
  hero->runSpeed = 0;  // keeps each ally where the case puts it
  const Vec3 point{40, 0, 2};
  SceneObject& particle = world.Create("RewardParticle");
  particle.SetActive(false);
  SceneObject& quad = world.Create("RewardQuad");
  gm->rewardPointParticles = {nullptr, Ref<SceneObject>(&particle)};
  gm->rewardPointOldQuad = {nullptr, Ref<SceneObject>(&quad)};
  for (const Case& c : cases) {
    AlliesController& a = AddMember("A", point + c.offset);
    a.EndPosition = point;
    a.EndPositionIndex = 1;
    a.isLevelEnded = true;
    Run(2);
    EXPECT_EQ(a.freezeAllies, c.arrives) << c.offset.x << ", " << c.offset.z;
    bool inBand = false;
    for (auto& m : gm->allies) inBand |= m.get() == &a;
    EXPECT_EQ(inBand, !c.arrives);
    if (c.arrives) {
      EXPECT_TRUE(particle.activeSelf());
      EXPECT_FALSE(quad.activeSelf());
      EXPECT_EQ(a.rb->constraints, RigidBodyConstraints::FullLock);  // holds the cheering pose
    }
    particle.SetActive(false);
    quad.SetActive(true);
    world.DestroyNow(a.object());
    std::erase_if(gm->allies, [](const Ref<AlliesController>& m) { return !m; });
  }
}

}  // namespace
}  // namespace rescue
