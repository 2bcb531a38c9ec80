/*
 * Checks how progress is saved, by writing through the manager component and reading the key-value
 * store beneath it, and the other way round. Each test builds its own Store, so it starts with
 * nothing saved. The last test adds a second manager to the same world and checks which one
 * survives.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/save/SaveService.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/widgets/Slider.h"
#include "progression/SaveOrLoadManager.h"
#include "support/GameTestSupport.h"

using namespace rescue;

namespace {

// gw must stay the first member: save is initialised from it, and points to a component living in
// that world.
struct Store {
  std::unique_ptr<test::GameWorld> gw = test::MakeGameWorld();
  SaveOrLoadManager* save = &(*gw)->Create("Save").Add<SaveOrLoadManager>();
  // Reaches the raw store past the manager, so a test can see the exact key and type that were
  // written.
  KeyValueStore& kv() { return (*gw)->Service<SaveService>()->store(); }
};

// One saved value with its accessors; missing is what get returns both when nothing is stored and
// when -1 is.
struct Property {
  const char* key;
  std::function<int(SaveOrLoadManager&)> get;
  std::function<void(SaveOrLoadManager&, int)> set;
  int missing;
};

// Keys are written out in full, so a changed prefix or tag in the manager fails here instead of
// silently losing saved values.
const Property kProperties[] = {
    {"Data.txt?tag=COIN", &SaveOrLoadManager::Coins, &SaveOrLoadManager::SetCoins, -1},
    {"Data.txt?tag=TUTORIAL_INDEX", &SaveOrLoadManager::TutorialIndex, &SaveOrLoadManager::SetTutorialIndex, -1},
    {"Data.txt?tag=PLAYER_XP", &SaveOrLoadManager::PlayerXp, &SaveOrLoadManager::SetPlayerXp, 0},
    {"Data.txt?tag=PLAYER_LEVEL", &SaveOrLoadManager::PlayerLevel, &SaveOrLoadManager::SetPlayerLevel, -1},
    {"Data.txt?tag=CURRENT_LEVEL_XP", &SaveOrLoadManager::CurrentLevelXP, &SaveOrLoadManager::SetCurrentLevelXP, -1},
    {"Data.txt?tag=CURRENT_LEVEL", &SaveOrLoadManager::CurrentLevel, &SaveOrLoadManager::SetCurrentLevel, -1},
};

}  // namespace

// Each value under its exact key as a 32-bit integer; a missing one reads its sentinel, and only
// the experience total repairs itself (to 0) on read.
TEST(SaveStore, EveryPropertyHasItsKeyTypeAndMissingValue) {
  for (const Property& p : kProperties) {
    SCOPED_TRACE(p.key);
    Store s;
    // This read has to come before the Has check: for PLAYER_XP it is the read itself that creates
    // the key.
    EXPECT_EQ(p.get(*s.save), p.missing);
    EXPECT_EQ(s.kv().Has(p.key), p.missing == 0) << "only the experience read writes its key";
    p.set(*s.save, 123456);
    ASSERT_EQ(s.kv().TypeOf(p.key), KeyValueStore::ValueType::Int);
    EXPECT_EQ(s.kv().LoadInt(p.key), 123456);
    EXPECT_EQ(p.get(*s.save), 123456);
    // For most rows -1 is the sentinel itself; PLAYER_XP must turn it into 0.
    p.set(*s.save, -1);
    EXPECT_EQ(p.get(*s.save), p.missing) << "a stored -1 reads like a fresh install";
  }
}

TEST(SaveStore, GenericAccessorsUseTheSameKeysAndTheirOwnMissingValues) {
  Store s;
  // The accessors take the bare tag and add the prefix: "COIN" is stored as "Data.txt?tag=COIN",
  // which is why Coins() below reads the 5 set here.
  EXPECT_EQ(s.save->GetInt("COIN"), -1);
  EXPECT_EQ(s.save->GetString("NAME"), std::nullopt);
  EXPECT_FALSE(s.save->GetBool("FLAG"));
  s.save->SetInt(5, "COIN");
  s.save->SetString("Hero", "NAME");
  s.save->SetBool(true, "FLAG");
  EXPECT_EQ(s.save->Coins(), 5);
  EXPECT_EQ(s.kv().LoadString("Data.txt?tag=NAME"), "Hero");
  EXPECT_EQ(s.save->GetString("NAME"), "Hero");
  EXPECT_TRUE(s.save->GetBool("FLAG"));
}

// A later scene's store gives way: only its own component goes, and the first keeps serving.
TEST(SaveStore, ASecondStoreRemovesOnlyItsOwnComponent) {
  Store s;
  s.save->SetCoins(7);
  SceneObject& other = (*s.gw)->Create("Other Save");
  // A bystander component, to show that the object is not removed along with its manager.
  other.Add<Slider>();
  other.Add<SaveOrLoadManager>();
  (*s.gw)->Tick(1.0f / 60);
  EXPECT_EQ(other.Get<SaveOrLoadManager>(), nullptr);
  EXPECT_NE(other.Get<Slider>(), nullptr) << "the object and its other components stay";
  EXPECT_FALSE(other.isDestroyed());
  EXPECT_EQ(SaveOrLoadManager::instance.get(), s.save);
  EXPECT_EQ(SaveOrLoadManager::instance->Coins(), 7);
  EXPECT_TRUE(s.save->object().isKeptAcrossLoads());
}
