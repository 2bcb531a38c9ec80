#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/routines/Routine.h"

namespace rescue {

class Component;
class SceneObject;
class Clock;

struct RoutineEntry {
  enum class WaitKind { Running, Time, Frame, Child };

  RoutineScheduler* scheduler = nullptr;
  Routine::Handle handle;
  uint64_t id = 0;
  Component* owner = nullptr;
  SceneObject* ownerObject = nullptr;
  WaitKind wait = WaitKind::Running;
  double wakeTime = 0;
  uint64_t suspendedFrame = 0;
  uint64_t childId = 0;
  bool running = false;
  bool killed = false;
  bool done = false;
};

// Runs the routines of one world in start order, in game time.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the body at once up to its first wait.
  RoutineHandle Start(Routine routine, Component& owner);
  void Stop(RoutineHandle handle);
  void StopOwnedBy(const Component& owner);
  void StopOwnedBy(const SceneObject& object);
  bool IsRunning(RoutineHandle handle) const;
  // Resumes every routine whose wait is over.
  void ResumeDue();
  size_t activeCount() const;

  const Clock& clock() const { return clock_; }
  uint64_t Launch(Routine::Handle handle, Component* owner, SceneObject* ownerObject);

 private:
  void Step(RoutineEntry& entry);
  void Kill(RoutineEntry& entry);
  void Finish(RoutineEntry& entry);
  void Compact();
  RoutineEntry* Find(uint64_t id) const;

  const Clock& clock_;
  std::vector<std::unique_ptr<RoutineEntry>> entries_;
  uint64_t nextId_ = 1;
  int resumeDepth_ = 0;
};

}  // namespace rescue
