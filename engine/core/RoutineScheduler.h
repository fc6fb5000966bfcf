#pragma once
// The scheduler of timed routines (Routine.h): what each routine waits for,
// and resuming the due ones in their phase of the frame. The engine owns one
// and decides whose routines may start and when they stop; the scheduler owns
// the coroutine frames.

#include <cstddef>
#include <map>
#include <memory>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

class Component;

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  /// Destroys every frame left, without resuming it.
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Takes the routine of `owner`, runs its first step at once and returns its id.
  RoutineId Start(const Component& owner, Routine::Handle handle, const Time& time);
  /// Stops one routine of `owner` (a routine that is running stops at its next wait).
  void Stop(const Component& owner, RoutineId id);
  /// Stops every routine of `owner`.
  void StopAll(const Component& owner);
  /// Resumes what is due: with WaitKind::EndOfFrame the end-of-frame waits,
  /// otherwise the waits of seconds and of the next frame.
  void Resume(WaitKind phase, const Time& time);
  /// True when some routine waits for the end of the frame.
  bool HasEndOfFrameWaiters() const;
  /// Routines alive.
  std::size_t Count() const { return routines_.size(); }
  /// Destroys every frame, without resuming it.
  void Clear();

 private:
  struct Entry {
    RoutineId id = 0;
    const Component* owner = nullptr;
    Routine::Handle handle;
    WaitKind kind = WaitKind::None;
    std::uint64_t startFrame = 0;  // frame in which the current wait began
    double wakeTime = 0;           // for waits of seconds
    bool running = false;
    bool stopped = false;  // stop asked while it was running
  };

  void Run(Entry& entry, const Time& time);

  std::map<RoutineId, std::unique_ptr<Entry>> routines_;
  RoutineId nextId_ = 1;
};

}  // namespace engine
