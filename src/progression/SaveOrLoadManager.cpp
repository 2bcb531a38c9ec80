/*
 * Reads and writes typed values in the world's key-value store and keeps one component as the
 * shared entry point. The named values, Coins for instance, pass through GetInt and SetInt, which
 * build the full key and fetch the store on each call. A failed write is logged and not returned,
 * so the caller can't tell it from a success.
 */
#include "progression/SaveOrLoadManager.h"

#include "platform/core/Log.h"
#include "platform/save/SaveService.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rescue {

Ref<SaveOrLoadManager> SaveOrLoadManager::instance;

void SaveOrLoadManager::OnCreate() {
  // Without this early return a duplicate would replace the kept instance and have its own object
  // carried across loads too.
  if (instance && instance.get() != this) {
    object().Remove(*this);
    return;
  }
  instance = Ref<SaveOrLoadManager>(this);
  world().KeepAcrossLoads(object());
}

std::string SaveOrLoadManager::Key(std::string_view tag) {
  return std::string(File) + TagSign + std::string(tag);
}

// The world must have a SaveService before any getter or setter runs; the result is used without a
// null check.
KeyValueStore& SaveOrLoadManager::store() const { return world().Service<SaveService>()->store(); }

int SaveOrLoadManager::GetInt(std::string_view tag) const {
  if (!store().Has(Key(tag))) return -1;
  return store().LoadInt(Key(tag));
}

void SaveOrLoadManager::SetInt(int value, std::string_view tag) {
  if (auto s = store().Save(Key(tag), value); !s) Log::Error("Saving " + Key(tag) + " failed: " + s.error());
}

std::optional<std::string> SaveOrLoadManager::GetString(std::string_view tag) const {
  if (!store().Has(Key(tag))) return std::nullopt;
  return store().LoadString(Key(tag));
}

void SaveOrLoadManager::SetString(std::string_view value, std::string_view tag) {
  if (auto s = store().Save(Key(tag), value); !s) Log::Error("Saving " + Key(tag) + " failed: " + s.error());
}

bool SaveOrLoadManager::GetBool(std::string_view tag) const {
  if (!store().Has(Key(tag))) return false;
  return store().LoadBool(Key(tag));
}

void SaveOrLoadManager::SetBool(bool value, std::string_view tag) {
  if (auto s = store().Save(Key(tag), value); !s) Log::Error("Saving " + Key(tag) + " failed: " + s.error());
}

int SaveOrLoadManager::PlayerXp() const {
  int xp = GetInt(playerXpTag);
  // A stored -1 can't be told from a missing key, so it is reset to 0 as well. The write goes
  // straight to the store because this method is const and SetPlayerXp is not.
  if (xp == -1) {
    if (auto s = store().Save(Key(playerXpTag), 0); !s) Log::Error("Saving " + Key(playerXpTag) + " failed: " + s.error());
    return 0;
  }
  return xp;
}

// Access by name runs the same getters and setters, so merely reading PlayerXp here can write the
// 0.
void SaveOrLoadManager::Describe(Fields<SaveOrLoadManager>& f) {
  f.Property("PlayerXp", &SaveOrLoadManager::PlayerXp, &SaveOrLoadManager::SetPlayerXp);
  f.Property("PlayerLevel", &SaveOrLoadManager::PlayerLevel, &SaveOrLoadManager::SetPlayerLevel);
  f.Property("CurrentLevelXP", &SaveOrLoadManager::CurrentLevelXP, &SaveOrLoadManager::SetCurrentLevelXP);
  f.Property("Coins", &SaveOrLoadManager::Coins, &SaveOrLoadManager::SetCoins);
  f.Property("TutorialIndex", &SaveOrLoadManager::TutorialIndex, &SaveOrLoadManager::SetTutorialIndex);
  f.Property("CurrentLevel", &SaveOrLoadManager::CurrentLevel, &SaveOrLoadManager::SetCurrentLevel);
}

}  // namespace rescue
