/*
 * Checks on a worker thread that the data folder exists and is writable, creating it if needed,
 * and reports back on the main thread. Each check pairs a shared task with its thread; the worker
 * stores the status under the task's mutex, and Deliver joins finished threads and runs their
 * continuations.
 */
#include "platform/clients/AppPlatformClient.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/Log.h"

namespace rescue {

bool DependencyTask::isDone() const {
  std::lock_guard lock(mutex_);
  return result_.has_value();
}

DependencyStatus DependencyTask::result() const {
  std::lock_guard lock(mutex_);
  // Until the worker has stored a status, this reads as UnavailableOther.
  return result_.value_or(DependencyStatus::UnavailableOther);
}

void DependencyTask::ContinueWith(std::function<void(DependencyStatus)> continuation) {
  if (continuation) continuations_.push_back(std::move(continuation));
}

// Destroying a thread that is still joinable would end the process, so the workers are joined
// first.
AppPlatformClient::~AppPlatformClient() { WaitForChecks(); }

DependencyStatus AppPlatformClient::Check(const std::filesystem::path& dir) {
  if (dir.empty()) return DependencyStatus::UnavailableMissing;
  // Repair what can be repaired: a missing folder is made (private, as the save store makes it).
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return errno == EACCES || errno == EPERM || errno == EROFS ? DependencyStatus::UnavailablePermission
                                                                : DependencyStatus::UnavailableMissing;
  }
  struct stat st {};
  // EEXIST is also what mkdir reports for a plain file, so the type is tested here.
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return DependencyStatus::UnavailableInvalid;
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return DependencyStatus::UnavailablePermission;
  return DependencyStatus::Available;
}

std::shared_ptr<DependencyTask> AppPlatformClient::CheckAndFixDependenciesAsync() {
  auto task = std::make_shared<DependencyTask>();
  // The worker gets its own copy, so a later UseDataDirectory cannot change a path it is reading.
  std::filesystem::path dir = dataDir_;
  std::thread worker([task, dir] {
    DependencyStatus status = Check(dir);
    std::lock_guard lock(task->mutex_);
    task->result_ = status;
  });
  checks_.emplace_back(task, std::move(worker));
  return task;
}

void AppPlatformClient::Deliver() {
  for (auto it = checks_.begin(); it != checks_.end();) {
    auto& [task, worker] = *it;
    if (!task->isDone()) {
      ++it;
      continue;
    }
    if (worker.joinable()) worker.join();
    // Continuations may attach more; take them all, then keep the finished task for late attachers.
    auto run = std::move(task->continuations_);
    task->continuations_.clear();
    // A continuation attached during this loop lands in the emptied list and waits for the next
    // Deliver.
    for (auto& c : run) c(task->result());
    // The join has released the worker's reference, so a count of 1 means only this list holds the
    // task.
    if (task.use_count() == 1) it = checks_.erase(it);  // nobody can attach any more
    else ++it;
  }
}

void AppPlatformClient::WaitForChecks() {
  for (auto& [task, worker] : checks_)
    if (worker.joinable()) worker.join();
}

AppInstance& AppPlatformClient::DefaultInstance() {
  if (!instance_) {
    instance_.emplace();
    instance_->initialized = true;
  }
  return *instance_;
}

}  // namespace rescue
