#pragma once
// AndroidControl: the requests to the host activity and the three one-shot
// callback slots their answers run.
//
// Answers are matched to requests by kind, not by id: an answer runs
// whatever its slot holds at that moment. Running a slot takes the callback
// out and leaves the slot empty before calling it, so a request made from
// inside the callback keeps what it stores. A callback whose owner was
// destroyed meanwhile is emptied from its slot without running. Main thread
// only (host answers reach it through AndroidHelper on the main thread).

#include <cstddef>
#include <functional>
#include <string_view>

#include "engine/core/Ref.h"
#include "game/platform/ControlsBase.h"

namespace game {

class AndroidControl : public ControlsBase<AndroidControl> {
 public:
  /// A result of the bridge, bound to the scene object or component that it
  /// calls into: a host answer can come after a scene load destroyed that
  /// owner, and then the callback does nothing. May be empty.
  class Callback {
   public:
    Callback() = default;
    Callback(std::nullptr_t) {}  // NOLINT: implicit, for empty slots and arguments
    /// Runs `fn` while `owner` lives.
    Callback(engine::Tracked& owner, std::function<void()> fn);
    /// Calls `owner->*method` while `owner` lives.
    template <class C>
    Callback(C* owner, void (C::*method)()) : Callback(*owner, [owner, method] { (owner->*method)(); }) {}
    /// A callback with no owner, for code that no scene load can end.
    static Callback Unowned(std::function<void()> fn);

    /// True when it holds something to run, even if its owner is gone.
    explicit operator bool() const { return static_cast<bool>(fn_); }
    /// Runs it, unless its owner is gone (that is logged).
    void operator()() const;

   private:
    std::function<void()> fn_;
    engine::Ref<engine::Tracked> owner_;
    bool owned_ = false;
  };

  Callback AdCompleteCallback;
  Callback AdCloseCallback;
  Callback AdErrorCallback;

  /// Stores the three callbacks (an empty one empties its slot), then calls
  /// host method `funcName` with `para`, or with no argument when `para` is
  /// empty. With no host attached, delivers completion at once instead.
  void CallAndroidFunc(std::string_view funcName, std::string_view para, Callback complete, Callback close,
                       Callback error);
  /// Like the three-callback form but stores nothing: `complete` and `error`
  /// are neither stored nor run, and every slot keeps what it holds.
  void CallAndroidFunc(std::string_view funcName, std::string_view para, Callback complete, Callback error);

  /// The host reports completion: logs "AndroidControl call succ", runs and empties AdCompleteCallback.
  void CompleteCallback();
  /// The host reports the advertisement closed: runs and empties AdCloseCallback.
  void CloseCallback();
  /// The host reports a failure: logs "AndroidControl call Fail", runs and empties AdErrorCallback.
  void ErrorCallback();
  /// The host reports a skip: logs "AndroidControl call Fail" only.
  void SkipCallback();
  /// Logs a text the host sent; an empty one gets two more lines.
  void GerExcString(std::string_view message);

 private:
  friend class ControlsBase<AndroidControl>;
  AndroidControl() = default;

  void Request(std::string_view funcName, std::string_view para);
};

}  // namespace game
