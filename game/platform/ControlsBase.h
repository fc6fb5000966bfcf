#pragma once
// ControlsBase<T>: gives T one lazily created instance, made on first use
// under a lock so that concurrent first calls still make exactly one.
//
// T derives from ControlsBase<T>, keeps its constructor non-public and
// befriends ControlsBase<T>. The instance lives for the rest of the run;
// tests put it back to a new one with ResetForTests.

#include <atomic>
#include <mutex>
#include <new>

namespace game {

template <class T>
class ControlsBase {
 public:
  /// The single T, created on the first call. If T's constructor throws, the
  /// lock is released, the exception reaches the caller and a later call tries again.
  static T& Instance() {
    // Acquire pairs with the release below, so a caller that sees the
    // pointer also sees the finished object.
    if (T* made = _instance.load(std::memory_order_acquire)) return *made;
    std::lock_guard lock(_objLock);
    T* made = _instance.load(std::memory_order_relaxed);
    if (!made) {
      // Never deleted: the instance outlives every caller, even at exit.
      made = new T();
      _instance.store(made, std::memory_order_release);
    }
    return *made;
  }

  /// Tests: makes the instance, if there is one, a newly constructed T in
  /// the same place, so references to it stay good and every field is back
  /// to its default. Not for use while other threads use the instance.
  static void ResetForTests() {
    std::lock_guard lock(_objLock);
    if (T* made = _instance.load(std::memory_order_relaxed)) {
      made->~T();
      new (made) T();
    }
  }

 protected:
  ControlsBase() = default;

 private:
  static inline std::atomic<T*> _instance{nullptr};
  static inline std::mutex _objLock;
};

}  // namespace game
