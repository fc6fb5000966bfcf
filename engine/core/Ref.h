#pragma once
// Handles that read as gone once their target is destroyed.
//
// Every scene object and component carries a liveness token; a Ref watches it
// without owning the target. After the engine destroys the target (at the end
// of the frame, or at a timed destroy) every Ref to it is empty: none dangles.

#include <cassert>
#include <memory>
#include <type_traits>

namespace engine {

/// Base of everything a Ref can point to.
class Tracked {
 public:
  Tracked() : token_(std::make_shared<char>(0)) {}
  // A copy is a new thing with its own liveness.
  Tracked(const Tracked&) : token_(std::make_shared<char>(0)) {}
  Tracked& operator=(const Tracked&) { return *this; }
  virtual ~Tracked() = default;

  const std::shared_ptr<char>& LivenessToken() const { return token_; }

 protected:
  /// Ends the liveness: every Ref to this reads as gone from now on.
  void Expire() { token_.reset(); }

 private:
  std::shared_ptr<char> token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {  // NOLINT: implicit, like a pointer
    if (target && target->LivenessToken()) {
      ptr_ = target;
      alive_ = target->LivenessToken();
    }
  }
  Ref(T& target) : Ref(&target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  /// True while the target lives.
  bool alive() const { return ptr_ && !alive_.expired(); }
  explicit operator bool() const { return alive(); }
  /// The target, or nullptr when it is gone.
  T* get() const { return alive() ? ptr_ : nullptr; }
  T* operator->() const {
    assert(alive() && "Ref used after its target was destroyed");
    return ptr_;
  }
  T& operator*() const {
    assert(alive() && "Ref used after its target was destroyed");
    return *ptr_;
  }
  /// The address it was made from, alive or not (for identity comparisons).
  T* raw() const { return ptr_; }
  void reset() { *this = Ref(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a.alive(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> alive_;
};

}  // namespace engine
