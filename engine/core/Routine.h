#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   engine::Routine Blink(MyComponent* self) {
//     co_await engine::WaitSeconds(0.5f);
//     ...
//     co_await engine::NextFrame();
//     co_await engine::EndOfFrame();   // the frame is fully drawn here
//   }
//   StartRoutine(Blink(this));
//
// A routine's first step runs inside StartRoutine. Waits of seconds and next
// frame resume in the frame's routine phase; end-of-frame waits resume after
// the frame is drawn. Deactivating the owner's object or destroying the
// owner stops the routine: its frame is destroyed and it never resumes.
// Disabling the owner does not.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

using RoutineId = std::uint64_t;

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double seconds = 0;  // length of a Seconds wait
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, nullptr);
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  /// Hands the coroutine frame to the scheduler.
  Handle Release() { return std::exchange(handle_, nullptr); }

 private:
  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = kind;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits this many seconds of game time.
inline detail::WaitAwaiter WaitSeconds(float seconds) { return {WaitKind::Seconds, seconds}; }
/// Waits until the next frame's routine phase.
inline detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0}; }
/// Waits until the current frame has been drawn.
inline detail::WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0}; }

}  // namespace engine
