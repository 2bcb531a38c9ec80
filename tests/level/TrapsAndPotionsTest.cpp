#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>

#include "audio/SFXManager.h"
#include "characters/AlliesController.h"
#include "characters/HealthScript.h"
#include "characters/PlayerController.h"
#include "characters/RandomPositions.h"
#include "game_flow/GameManager.h"
#include "level/Obstacles.h"
#include "level/Potion.h"
#include "game_flow/WaveController.h"
#include "platform/animation/Animator.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"
#include "platform/widgets/TextLabel.h"
#include "progression/SaveOrLoadManager.h"
#include "support/GameTestSupport.h"

using namespace rescue;

namespace {

const std::filesystem::path kCorridor = std::filesystem::path(RESCUE_TEST_FIXTURES) / "level" / "traps.json";

Json ReadFixture() {
  std::ifstream in(kCorridor);
  return Json::parse(in);
}

// The trap corridor: the hero at x 0 with allies A, B, C in follower slots 0, 1, 2 (z -1.5, 0, 1.5,
// two metres behind him), a saw blade across the path at x 6, small spikes in slot 0's lane at x 14, potions on
// the path at x 9 and 18 and one in slot 2's lane at x 22.
class TrapCorridor {
 public:
  explicit TrapCorridor(uint64_t seed = 1, const std::function<void(Json&)>& edit = {})
      : gw(test::MakeGameWorld(RESCUE_SOURCE_ASSETS, seed)) {
    Json scene = ReadFixture();
    if (edit) edit(scene);
    Status s = gw->LoadSceneText(scene.dump());
    EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
    gw->Run(0.1f);
    gm = GameManager::instance.get();
    hero = gm->player.get();
    for (const char* name : {"Ally A", "Ally B", "Ally C"})
      if (SceneObject* o = world().FindObject(name)) allies.push_back(o->Get<AlliesController>());
  }

  World& world() { return **gw; }
  template <class T>
  T& Get(const char* object) {
    SceneObject* o = world().FindObject(object);
    EXPECT_NE(o, nullptr) << object;
    return *o->Get<T>();
  }
  float Health(const char* object) { return Get<HealthScript>(object).currentHealth; }
  std::string Label(const char* object) { return world().FindObject(object)->GetInChildren<TextLabel>(true)->text(); }

  // Seats the band in its slots, then starts the walk.
  void SeatBandAndStart() {
    gm->currentWave = gm->waves[0];
    hero->GetRandomPositions();
    gw->Run(1.0f);
    gw->Call("GameManager.StartLevel");
  }
  void WalkUntilHeroAt(float x) {
    for (int i = 0; i < 1200 && hero->transform().position().x < x; ++i) world().Tick(1.0f / 60);
    ASSERT_GE(hero->transform().position().x, x) << "the hero stopped walking";
  }
  int SlotOf(const AlliesController& a) const {
    for (size_t i = 0; i < hero->randomPositionForAllies.size(); ++i)
      if (a.standingPosition.get() == hero->randomPositionForAllies[i].get()) return static_cast<int>(i);
    return -1;
  }
  // A body with the given tag, standing at p, touching whatever trigger is there.
  SceneObject& Walker(const char* tag, Vec3 p) {
    SceneObject& o = world().Create(std::string(tag) + " walker");
    o.SetTag(tag);
    o.transform().SetPosition(p);
    o.Add<RigidBody>().isKinematic = true;
    auto& capsule = o.Add<CapsuleCollider>();
    capsule.centre = {0, 0.9f, 0};
    capsule.radius = 0.35f;
    capsule.height = 1.8f;
    return o;
  }

  std::unique_ptr<test::GameWorld> gw;
  GameManager* gm = nullptr;
  PlayerController* hero = nullptr;
  std::vector<AlliesController*> allies;
};

}  // namespace

// Who takes the hero's hit: one member, never the last of a band of two or more, the only one of a
// band of one.
TEST(Traps, TheHerosTouchHurtsExactlyOneBandMemberOnceButNeverTheLastOfSeveral) {
  std::set<int> hit;
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    TrapCorridor c(seed);
    c.SeatBandAndStart();
    // Past the blade with the hero and with B, who rides right behind him through the spent trap.
    c.WalkUntilHeroAt(9.5f);
    EXPECT_FALSE(c.Get<Obstacles>("Centre Blade").armed());
    EXPECT_EQ(c.Health("Hero"), 200) << "the hero is spared while he has a band";
    int hurt = 0;
    for (int i = 0; i < 3; ++i) {
      float h = c.allies[i]->healthScript->currentHealth;
      if (h < 100) {
        ++hurt;
        EXPECT_EQ(h, 85) << "seed " << seed;
        hit.insert(i);
      }
    }
    EXPECT_EQ(hurt, 1) << "seed " << seed;
    EXPECT_EQ(c.gm->allies.size(), 3u) << "a member hurt for the hero stays in the band";
    EXPECT_GT(c.Get<Animator>("Centre Blade").transitionCount(), 0) << "the trap springs";
  }
  EXPECT_EQ(hit, (std::set<int>{0, 1})) << "either of the first two members, never the last";

  TrapCorridor alone(1, [](Json& scene) {
    for (auto& o : scene["objects"])
      if (o.value("id", "") == "gm") o["components"][0]["allies"] = Json::array({{{"ref", "c"}}});
  });
  alone.SeatBandAndStart();
  alone.WalkUntilHeroAt(9.5f);
  EXPECT_EQ(alone.Health("Ally C"), 85) << "a band of one takes the hit itself";
  EXPECT_EQ(alone.Health("Hero"), 200);
}

TEST(Traps, TheHeroIsHurtOnlyWhenHeHasNoBand) {
  TrapCorridor c(1, [](Json& scene) {
    for (auto& o : scene["objects"])
      if (o.value("id", "") == "gm") o["components"][0]["allies"] = Json::array();
  });
  c.SeatBandAndStart();
  c.WalkUntilHeroAt(9.5f);
  EXPECT_EQ(c.Health("Hero"), 185);
  for (const char* a : {"Ally A", "Ally B", "Ally C"}) EXPECT_EQ(c.Health(a), 100) << a;
  EXPECT_FALSE(c.Get<Obstacles>("Centre Blade").armed());
}

TEST(Traps, AnAllyRunningIntoATrapIsKnockedOutOfTheBandAndTheFormationClosesUp) {
  TrapCorridor c(3);
  c.SeatBandAndStart();
  AlliesController& a = *c.allies[0];
  AlliesController& b = *c.allies[1];
  AlliesController& ally_c = *c.allies[2];
  ASSERT_EQ(c.SlotOf(a), 0);
  c.WalkUntilHeroAt(12);
  const float before = a.healthScript->currentHealth;
  c.WalkUntilHeroAt(17);

  EXPECT_EQ(a.healthScript->currentHealth, before - 15);
  EXPECT_TRUE(a.isAlive);
  ASSERT_EQ(c.gm->allies.size(), 2u);
  EXPECT_EQ(c.gm->allies[0].get(), &b);
  EXPECT_EQ(c.gm->allies[1].get(), &ally_c);
  EXPECT_EQ(a.transform().parent(), nullptr) << "it no longer rides with the hero";
  EXPECT_EQ(a.standingPosition.get(), nullptr);
  EXPECT_FALSE(c.Get<Obstacles>("Side Spikes").armed());
  EXPECT_EQ(c.Label("BandCounter"), "2") << "the HUD's band counter drops";

  // B and C move up one slot each and ride on; A stays behind where the blade caught it.
  c.WalkUntilHeroAt(24);
  EXPECT_EQ(c.SlotOf(b), 0);
  EXPECT_EQ(c.SlotOf(ally_c), 1);
  EXPECT_TRUE(c.hero->randomPositionForAllies[2]->IsFree);
  const Vec3 heroAt = c.hero->transform().position();
  EXPECT_EQ(b.transform().parent(), &c.hero->transform());
  EXPECT_NEAR(b.transform().position().z, heroAt.z - 1.5f, 0.3f) << "within the arrival distance of its new slot";
  EXPECT_NEAR(ally_c.transform().position().z, heroAt.z, 0.3f);
  EXPECT_LT(a.transform().position().x, 15.5f);
  EXPECT_GT(a.transform().position().x, 11.0f);
}

TEST(Traps, AnAllyTheTrapKillsIsGoneFromTheBand) {
  TrapCorridor c(3, [](Json& scene) {
    for (auto& o : scene["objects"])
      if (o.value("id", "") == "a") o["set"]["HealthScript.health"] = 15;
  });
  c.SeatBandAndStart();
  // A last in the band list: the blade's pick for the hero spares it, so the spikes are what hit it.
  c.gm->allies.erase(c.gm->allies.begin());
  c.gm->allies.push_back(Ref<AlliesController>(c.allies[0]));
  c.WalkUntilHeroAt(17);
  AlliesController& a = *c.allies[0];
  EXPECT_FALSE(a.isAlive);
  EXPECT_EQ(c.gm->allies.size(), 2u);
  for (auto& m : c.gm->allies) EXPECT_NE(m.get(), &a);
}

TEST(Traps, OtherTagsLeaveTheTrapArmed) {
  TrapCorridor c;
  c.Walker("Enemy", {6, 0, 0});
  c.Walker("Untagged", {6, 0, 0.3f});
  c.gw->Run(0.2f);
  EXPECT_TRUE(c.Get<Obstacles>("Centre Blade").armed());
  c.Walker("Ally", {6, 0, -0.3f});  // tagged as an ally but no band member: nobody to hurt
  c.gw->Run(0.2f);
  EXPECT_TRUE(c.Get<Obstacles>("Centre Blade").armed()) ;
}

TEST(Traps, ShakeAndSoundOnlyWithinThirtyAlongTheLevel) {
  struct Case {
    float heroX;
    float heroZ;
    bool near;
  };
  // The trap stands at x 100; only x counts.
  const Case cases[] = {{71, 0, true}, {129, 0, true}, {100, 40, true}, {70, 0, false}, {130, 0, false}};
  for (const Case& k : cases) {
    TrapCorridor c;
    Obstacles& trap = c.Get<Obstacles>("Centre Blade");
    trap.transform().SetPosition({100, 0, 0});
    c.hero->transform().SetPosition({k.heroX, 0, k.heroZ});
    CameraNoise& noise = c.Get<CameraNoise>("HeroCam");
    SFXManager& sound = c.Get<SFXManager>("Centre Blade");
    c.gw->Call("Centre Blade/Obstacles.ShakeOnTraps");
    EXPECT_EQ(noise.amplitudeGain, k.near ? 2.5f : 0) << k.heroX;
    EXPECT_EQ(sound.trackedSourceCount(), k.near ? 1 : 0) << k.heroX;
    c.gw->Run(0.6f);
    EXPECT_EQ(noise.amplitudeGain, 0) << "the shake lasts half a second";
  }
}

TEST(Traps, ActivateShowsOrHidesTheTrapAndSpringsItWhenShown) {
  TrapCorridor c;
  Obstacles& trap = c.Get<Obstacles>("Centre Blade");
  trap.Activate(false);
  EXPECT_FALSE(trap.object().activeSelf());
  trap.Activate(true);
  EXPECT_TRUE(trap.object().activeSelf());
  c.gw->Run(0.1f);
  EXPECT_EQ(c.Get<Animator>("Centre Blade").currentState(), "Active");
  EXPECT_TRUE(trap.armed()) << "springing is not hurting";
}

TEST(Potions, TheHeroPicksEachShownPotionUpOnceCountingCoinsAndTheLevelsPotions) {
  struct Case {
    int budget;
    int shown;
  };
  for (const Case& k : {Case{3, 1}, Case{6, 2}}) {
    TrapCorridor c(1, [&](Json& scene) {
      for (auto& o : scene["objects"])
        if (o.value("id", "") == "gm") o["components"][0]["thisLevelPotionCount"] = k.budget;
    });
    c.SeatBandAndStart();
    c.WalkUntilHeroAt(20);
    EXPECT_EQ(c.gm->thisLevelPotionAchivedCount, k.shown) << "budget " << k.budget;
    EXPECT_EQ(c.gw->Probe("SaveOrLoadManager.Coins"), k.shown) << "a fresh save starts from no coins";
    EXPECT_EQ(c.Label("CoinBar"), std::to_string(k.shown)) << "the HUD's potion counter moves";
    for (const char* name : {"Potion 1", "Potion 2"}) {
      Potion& p = c.Get<Potion>(name);
      if (!p.isPickedUp()) continue;
      EXPECT_FALSE(p.mesh->activeSelf()) << name;
      EXPECT_EQ(c.Get<Animator>(name).transitionCount(), 2) << name << ": popped and back to idle";
    }

    // Back through a picked potion: the hidden bottle gives nothing more.
    Potion& first = c.Get<Potion>("Potion 1").isPickedUp() ? c.Get<Potion>("Potion 1") : c.Get<Potion>("Potion 2");
    c.hero->canRun = false;
    c.hero->transform().SetPosition(first.transform().position());
    c.gw->Run(0.2f);
    EXPECT_EQ(c.gm->thisLevelPotionAchivedCount, k.shown);

    // A new start of the level counts its potions from zero; the coins stay.
    c.gw->Call("GameManager.StartLevel");
    EXPECT_EQ(c.gm->thisLevelPotionAchivedCount, 0);
    EXPECT_EQ(c.gw->Probe("SaveOrLoadManager.Coins"), k.shown);
  }
}

TEST(Potions, AlliesWalkThroughPotionsAndWithoutASaveStoreNothingIsCounted) {
  {
    TrapCorridor c;
    Potion& side = c.Get<Potion>("Side Potion");
    c.Walker("Ally", side.transform().position());
    c.Walker("Enemy", side.transform().position());
    c.gw->Run(0.2f);
    EXPECT_FALSE(side.isPickedUp());
    EXPECT_TRUE(side.mesh->activeSelf());
  }
  TrapCorridor c(1, [](Json& scene) {
    auto& objects = scene["objects"];
    objects.erase(objects.begin());  // the save store
  });
  ASSERT_EQ(SaveOrLoadManager::instance.get(), nullptr);
  Potion& side = c.Get<Potion>("Side Potion");
  c.hero->transform().SetPosition(side.transform().position());
  c.gw->Run(0.2f);
  EXPECT_TRUE(side.isPickedUp());
  EXPECT_FALSE(side.mesh->activeSelf()) << "the bottle still pops";
  EXPECT_EQ(c.gm->thisLevelPotionAchivedCount, 0);
}
