/*
 * Drives coroutines in game time: Start launches one and runs it to its first suspension, the
 * awaiters record in its entry what it waits for, and ResumeDue steps the entries whose wait is
 * over. The entry, reached through the coroutine's promise, is the state that awaiters and
 * scheduler share. Ending a routine only marks its entry done; Compact removes it later, when no
 * routine body is on the call stack. The clock's frame count must advance between ResumeDue
 * passes, or suspended routines stay where they are.
 */
#include "platform/routines/RoutineScheduler.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/scene/Clock.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace rescue {

// Waits compare game time with a little slack so accumulated frame times land on the frame intended.
constexpr double kTimeSlack = 1e-6;

void WaitAwaiter::await_suspend(Routine::Handle h) const {
  RoutineEntry& e = *h.promise().entry;
  e.wait = RoutineEntry::WaitKind::Time;
  // The deadline is absolute game time: Wait(0.5) at time 2.0 wakes at 2.5.
  e.wakeTime = e.scheduler->clock().time() + seconds;
  e.suspendedFrame = e.scheduler->clock().frameCount();
}

void NextFrameAwaiter::await_suspend(Routine::Handle h) const {
  RoutineEntry& e = *h.promise().entry;
  e.wait = RoutineEntry::WaitKind::Frame;
  e.suspendedFrame = e.scheduler->clock().frameCount();
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  RoutineEntry& p = *parent.promise().entry;
  // A stopped routine (its object died under it) starts nothing more; it ends at this suspension.
  if (p.killed) return true;
  // The entry p refers to stays put when Launch grows entries_, since the vector holds pointers.
  childId = p.scheduler->Launch(child.Release(), p.owner, p.ownerObject);
  // A child that ended within its first step is not waited for: returning false continues the
  // parent in the same frame.
  if (!p.scheduler->IsRunning(RoutineHandle{childId})) return false;
  p.wait = RoutineEntry::WaitKind::Child;
  p.childId = childId;
  p.suspendedFrame = p.scheduler->clock().frameCount();
  return true;
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_)
    if (e->handle) e->handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component& owner) {
  if (!routine.valid()) return {};
  if (!owner.object().activeInHierarchy()) {
    Log::Warning("routine refused: object '" + owner.object().name() + "' is not active");
    return {};
  }
  uint64_t id = Launch(routine.Release(), &owner, &owner.object());
  return RoutineHandle{id};
}

uint64_t RoutineScheduler::Launch(Routine::Handle handle, Component* owner, SceneObject* ownerObject) {
  auto entry = std::make_unique<RoutineEntry>();
  entry->scheduler = this;
  entry->handle = handle;
  entry->id = nextId_++;
  entry->owner = owner;
  entry->ownerObject = ownerObject;
  // Must be set before the first resume, since the awaiters reach the entry through the promise.
  handle.promise().entry = entry.get();
  RoutineEntry& e = *entry;
  entries_.push_back(std::move(entry));
  Step(e);
  return e.id;
}

void RoutineScheduler::Step(RoutineEntry& e) {
  e.wait = RoutineEntry::WaitKind::Running;
  e.running = true;
  ++resumeDepth_;
  e.handle.resume();
  --resumeDepth_;
  e.running = false;
  if (e.handle.promise().error) {
    try {
      std::rethrow_exception(e.handle.promise().error);
    } catch (const std::exception& ex) {
      Log::Error(std::string("routine on '") + (e.ownerObject ? e.ownerObject->name() : "?") + "' failed: " + ex.what());
    } catch (...) {
      Log::Error("routine failed with an unknown exception");
    }
    Finish(e);
    return;
  }
  // final_suspend always suspends, so a finished coroutine's frame still exists here and done()
  // can be read; Finish destroys it.
  if (e.killed || e.handle.done()) Finish(e);
}

void RoutineScheduler::Finish(RoutineEntry& e) {
  if (e.handle) e.handle.destroy();
  e.handle = {};
  e.done = true;
  e.killed = true;
}

void RoutineScheduler::Kill(RoutineEntry& e) {
  if (e.done) return;
  e.killed = true;
  // A routine that stops itself is destroyed once it has suspended.
  if (!e.running) Finish(e);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (RoutineEntry* e = Find(handle.id)) Kill(*e);
}

void RoutineScheduler::StopOwnedBy(const Component& owner) {
  for (auto& e : entries_)
    if (e->owner == &owner) Kill(*e);
}

void RoutineScheduler::StopOwnedBy(const SceneObject& object) {
  for (auto& e : entries_)
    if (e->ownerObject == &object) Kill(*e);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  RoutineEntry* e = Find(handle.id);
  return e && !e->done;
}

RoutineEntry* RoutineScheduler::Find(uint64_t id) const {
  if (id == 0) return nullptr;
  // Ids only grow and entries are appended in id order, which Compact preserves, so a binary
  // search works.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const std::unique_ptr<RoutineEntry>& e, uint64_t v) { return e->id < v; });
  return it != entries_.end() && (*it)->id == id ? it->get() : nullptr;
}

void RoutineScheduler::ResumeDue() {
  const uint64_t frame = clock_.frameCount();
  const double now = clock_.time();
  // Routines started during this pass have suspendedFrame == frame and wait for the next one.
  for (size_t i = 0; i < entries_.size(); ++i) {
    // Reached by index because a step may append entries and reallocate the vector.
    RoutineEntry& e = *entries_[i];
    if (e.done || e.running || e.suspendedFrame >= frame) continue;
    bool due = false;
    switch (e.wait) {
      case RoutineEntry::WaitKind::Frame: due = true; break;
      // A wake time of 2.5 is met at 2.4999995, because the slack lifts that to 2.5000005.
      case RoutineEntry::WaitKind::Time: due = now + kTimeSlack >= e.wakeTime; break;
      case RoutineEntry::WaitKind::Child: due = !IsRunning(RoutineHandle{e.childId}); break;
      case RoutineEntry::WaitKind::Running: break;
    }
    if (due) Step(*entries_[i]);
  }
  Compact();
}

void RoutineScheduler::Compact() {
  // When called from inside a running routine, erasing could free an entry that a Step further up
  // the stack still uses.
  if (resumeDepth_ > 0) return;
  std::erase_if(entries_, [](const std::unique_ptr<RoutineEntry>& e) { return e->done; });
}

size_t RoutineScheduler::activeCount() const {
  return std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->done; });
}

}  // namespace rescue
