#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>
#include <filesystem>

#include "platform/fields/EnumNames.h"

namespace rescue {

// 0 means every dependency is there; the others say why not.
enum class DependencyStatus : int {
  Available = 0,
  UnavailableDisabled = 1,
  UnavailableInvalid = 2,
  UnavailableMissing = 3,
  UnavailablePermission = 4,
  UnavailableUpdateRequired = 5,
  UnavailableUpdating = 6,
  UnavailableOther = 7,
};
RESCUE_ENUM_NAMES(DependencyStatus, {DependencyStatus::Available, "Available"},
                  {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
                  {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
                  {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
                  {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
                  {DependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired"},
                  {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
                  {DependencyStatus::UnavailableOther, "UnavailableOther"})

// A dependency check running on a worker thread. Its continuations run on the main thread, at the
// first delivery after the check finished (or after they were attached to a finished check).
class DependencyTask {
 public:
  bool isDone() const;
  // Only meaningful once done.
  DependencyStatus result() const;
  void ContinueWith(std::function<void(DependencyStatus)> continuation);

 private:
  friend class AppPlatformClient;
  mutable std::mutex mutex_;
  std::optional<DependencyStatus> result_;
  std::vector<std::function<void(DependencyStatus)>> continuations_;  // main thread only
};

// The app instance the other services hang off; made and initialised on first read.
struct AppInstance {
  std::string name = "[DEFAULT]";
  bool initialized = false;
};

// Local app platform: its dependency is a data folder it can write to. The check and repair (making
// the folder) run on a worker thread; results come back through Deliver on the main thread.
class AppPlatformClient {
 public:
  AppPlatformClient() = default;
  ~AppPlatformClient();
  AppPlatformClient(const AppPlatformClient&) = delete;
  AppPlatformClient& operator=(const AppPlatformClient&) = delete;

  void UseDataDirectory(const std::filesystem::path& dir) { dataDir_ = dir; }
  std::shared_ptr<DependencyTask> CheckAndFixDependenciesAsync();
  // Runs the continuations of finished checks; main thread, once a frame.
  void Deliver();
  // Blocks until every check started so far has finished (for shutdown and tests).
  void WaitForChecks();

  AppInstance& DefaultInstance();

 private:
  static DependencyStatus Check(const std::filesystem::path& dir);
  std::filesystem::path dataDir_;
  std::vector<std::pair<std::shared_ptr<DependencyTask>, std::thread>> checks_;
  std::optional<AppInstance> instance_;
};

}  // namespace rescue
