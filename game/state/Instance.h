#pragma once
// SingleInstance<T>: the static `Instance` field of a game component.
//
// A non-owning pointer to the component that claimed it: the component claims
// it in OnCreate and releases it in OnDestroyed; a release by an object that no
// longer holds it (a second copy of the component was claimed since) does
// nothing. Reaching through an unset Instance is a set-up fault and asserts.
// Only game code uses these; tests call ResetGameStatics() in their set-up.
//
//   class GameManager : public engine::Component {
//    public:
//     static inline SingleInstance<GameManager> Instance;
//     void OnCreate() override { Instance.Claim(this); }
//     void OnDestroyed() override { Instance.Release(this); }
//   };

#include <cassert>

#include "game/state/GameStatics.h"

namespace game {

template <class T>
class SingleInstance {
 public:
  SingleInstance() : reset_(this) {}
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  /// Makes `self` the instance (the last claim wins).
  void Claim(T* self) { current_ = self; }
  /// Clears the instance if it is still `self`.
  void Release(const T* self) {
    if (current_ == self) current_ = nullptr;
  }
  /// Clears it whoever holds it (tests).
  void Reset() { current_ = nullptr; }

  /// The instance, or null when none is set.
  T* Get() const { return current_; }
  bool IsSet() const { return current_ != nullptr; }
  explicit operator bool() const { return IsSet(); }

  T* operator->() const {
    assert(current_ && "Instance used before its component claimed it (a scene set-up fault)");
    return current_;
  }
  T& operator*() const { return *operator->(); }

 private:
  struct Registration {
    explicit Registration(SingleInstance* owner) {
      RegisterStaticReset([owner] { owner->Reset(); });
    }
  };
  T* current_ = nullptr;
  Registration reset_;
};

}  // namespace game
