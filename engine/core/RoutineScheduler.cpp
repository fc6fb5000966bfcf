/*
 * Resumes coroutines in their phase of the frame, from a map keyed by a rising id. Start and
 * Resume both go through Run, which steps a coroutine once, then either destroys its finished
 * frame or records the new wait for a later Resume to test. Stopping destroys a suspended frame at
 * once but just marks a running one, because a coroutine must not be destroyed while it executes;
 * Run cleans that one up when the step returns.
 */
#include "engine/core/RoutineScheduler.h"

#include <vector>

namespace engine {
namespace {

// Waits of seconds compare accumulated float steps; this absorbs their rounding.
constexpr double kTimeEpsilon = 1e-5;

}  // namespace

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
  for (auto& [id, entry] : routines_)
    if (entry->handle) entry->handle.destroy();
  routines_.clear();
}

RoutineId RoutineScheduler::Start(const Component& owner, Routine::Handle handle, const Time& time) {
  RoutineId id = nextId_++;
  auto entry = std::make_unique<Entry>();
  entry->id = id;
  entry->owner = &owner;
  entry->handle = handle;
  Entry& ref = *entry;
  routines_[id] = std::move(entry);
  Run(ref, time);
  return id;
}

void RoutineScheduler::Run(Entry& entry, const Time& time) {
  RoutineId id = entry.id;
  entry.running = true;
  // Cleared first, so a step that suspends without setting a wait reads as None, which Resume
  // treats like NextFrame.
  entry.handle.promise().wait = WaitKind::None;
  entry.handle.resume();
  // The step may have started or stopped other routines: look the entry up again.
  auto it = routines_.find(id);
  if (it == routines_.end()) return;
  Entry& e = *it->second;
  e.running = false;
  if (e.stopped || e.handle.done()) {
    e.handle.destroy();
    routines_.erase(it);
    return;
  }
  auto& promise = e.handle.promise();
  e.kind = promise.wait;
  e.startFrame = time.frameCount();
  // A WaitSeconds(0.5f) begun at time 2.0 wakes at 2.5.
  e.wakeTime = time.time() + promise.seconds;
}

void RoutineScheduler::Stop(const Component& owner, RoutineId id) {
  auto it = routines_.find(id);
  if (it == routines_.end() || it->second->owner != &owner) return;
  if (it->second->running) {
    it->second->stopped = true;
    return;
  }
  it->second->handle.destroy();
  routines_.erase(it);
}

void RoutineScheduler::StopAll(const Component& owner) {
  for (auto it = routines_.begin(); it != routines_.end();) {
    Entry& e = *it->second;
    if (e.owner != &owner) {
      ++it;
    } else if (e.running) {
      e.stopped = true;
      ++it;
    } else {
      e.handle.destroy();
      it = routines_.erase(it);
    }
  }
}

void RoutineScheduler::Resume(WaitKind phase, const Time& time) {
  // Ids are gathered before anything runs, since a resumed step may start or stop routines and so
  // change the map under the loop.
  std::vector<RoutineId> due;
  double now = time.time() + kTimeEpsilon;
  std::uint64_t frame = time.frameCount();
  for (auto& [id, e] : routines_) {
    if (e->stopped || e->running) continue;
    bool ready = false;
    if (phase == WaitKind::EndOfFrame) {
      ready = e->kind == WaitKind::EndOfFrame;
    } else if (e->kind == WaitKind::NextFrame || e->kind == WaitKind::None) {
      ready = e->startFrame < frame;
    } else if (e->kind == WaitKind::Seconds) {
      // Even a wait of zero seconds skips the frame it began in, so a loop around it cannot spin
      // within one frame.
      ready = e->startFrame < frame && now >= e->wakeTime;
    }
    if (ready) due.push_back(id);
  }
  for (RoutineId id : due) {
    auto it = routines_.find(id);
    if (it == routines_.end() || it->second->stopped) continue;
    Run(*it->second, time);
  }
}

bool RoutineScheduler::HasEndOfFrameWaiters() const {
  for (auto& [id, e] : routines_)
    if (e->kind == WaitKind::EndOfFrame && !e->stopped) return true;
  return false;
}

}  // namespace engine
