#pragma once
// A background thread for slow work that must stay off the frame: encoding
// and writing a picture, decoding one ahead of its first use.
//
// Jobs run one at a time, in the order they were posted; each hands back its
// result through a future the poster waits on or polls. Destroying the
// worker runs the jobs still queued, then joins, so nothing posted is lost.
// Where there are no threads (a browser build without them) a job runs at
// once, inside Post, and its future is ready when Post returns; or, for work
// that may wait, when the poster asks (RunQueued), a little in each frame, so
// that a long batch does not become one long frame.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace engine {

class Worker {
 public:
  enum class Mode {
    Thread,    // a background thread runs the jobs
    AtOnce,    // each job runs inside Post
    WhenAsked  // jobs wait on the poster's thread until RunQueued
  };
  /// Whether this build has threads.
  static bool HasThreads();
  /// A background thread where the build has threads; else jobs that run at
  /// once, inside Post.
  Worker();
  explicit Worker(Mode mode);
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  /// Where a job joins the queue: after every job, or after the other
  /// urgent ones but before the rest (work wanted soon, ahead of work done
  /// on speculation).
  enum class Order { Last, Soon };

  /// Queues `job`; its result (or its exception) comes through the future.
  template <class F>
  std::future<std::invoke_result_t<F&>> Post(F job, Order order = Order::Last) {
    using R = std::invoke_result_t<F&>;
    auto task = std::make_shared<std::packaged_task<R()>>(std::move(job));
    std::future<R> result = task->get_future();
    Queue([task] { (*task)(); }, order);
    return result;
  }

  /// WhenAsked: runs queued jobs here, in order, until none is left or
  /// `seconds` have gone by since the call (at least one runs); the number
  /// run. Every other mode runs nothing here and gives 0.
  std::size_t RunQueued(double seconds);
  /// WhenAsked: runs every queued job here. Nothing in the other modes.
  void RunAllQueued();
  /// Jobs posted and not yet begun (WhenAsked; 0 in the other modes).
  std::size_t queued() const;

  /// True when a future is ready (its job has run).
  template <class R>
  static bool Ready(const std::future<R>& f) {
    return f.valid() && f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }

 private:
  void Queue(std::function<void()> job, Order order);
  std::function<void()> TakeFront();
  void Loop();

  Mode mode_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::size_t soon_ = 0;  // the jobs at the front of jobs_ posted Soon
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace engine
