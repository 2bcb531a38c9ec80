#pragma once
#include <filesystem>
#include <memory>

#include "platform/core/Result.h"
#include "platform/save/KeyValueStore.h"
#include "platform/scene/WorldService.h"

namespace rescue {

// The world's save store. It starts in memory (tests, runs with no data folder); the app points it
// at the data folder once with UseDataDirectory, after which saves outlive the run.
class SaveService : public WorldService {
 public:
  SaveService();
  ServiceStage stage() const override { return ServiceStage::Save; }

  KeyValueStore& store() { return *store_; }
  // Opens <dir>/save.db (see KeyValueStore::Open). On failure the current store stays.
  Status UseDataDirectory(const std::filesystem::path& dir);

 private:
  std::unique_ptr<KeyValueStore> store_;
};

}  // namespace rescue
