#pragma once
#include <filesystem>

#include "platform/clients/AnalyticsClient.h"
#include "platform/clients/AppPlatformClient.h"
#include "platform/clients/AttributionClient.h"
#include "platform/core/Result.h"
#include "platform/scene/WorldService.h"

namespace rescue {

// The outside clients of the world, all local and offline. Until the app names the data folder
// their records wait in memory. Before every frame it hands finished work back to the main thread.
class ClientsService : public WorldService {
 public:
  ServiceStage stage() const override { return ServiceStage::Clients; }

  AnalyticsClient& analytics() { return analytics_; }
  AttributionClient& attribution() { return attribution_; }
  AppPlatformClient& appPlatform() { return appPlatform_; }

  Status UseDataDirectory(const std::filesystem::path& dir);
  void BeforeFrame(float dt) override;

 private:
  AnalyticsClient analytics_;
  AttributionClient attribution_;
  AppPlatformClient appPlatform_;
};

}  // namespace rescue
