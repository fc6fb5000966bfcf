/*
 * Runs each job at once in the caller, or keeps jobs in a deque for a background thread or for the
 * owner's own call. Queue adds them; Loop and RunQueued take one at a time through TakeFront under
 * the mutex and run it after the lock is released, so a slow job does not block a poster and a job
 * may itself post another.
 */
#include "engine/core/Worker.h"

namespace engine {
namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

}  // namespace

bool Worker::HasThreads() { return kThreads; }

Worker::Worker() : Worker(kThreads ? Mode::Thread : Mode::AtOnce) {}

Worker::Worker(Mode mode) : mode_(!kThreads && mode == Mode::Thread ? Mode::AtOnce : mode) {
  if (mode_ == Mode::Thread) thread_ = std::thread([this] { Loop(); });
}

// stopping_ changes under the mutex so that Loop cannot test it, miss the change and then sleep
// through the notify. The join returns once Loop finds the deque empty; WhenAsked has no thread,
// so RunAllQueued empties it here.
Worker::~Worker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
  RunAllQueued();
}

void Worker::Queue(std::function<void()> job, Order order) {
  if (mode_ == Mode::AtOnce) {
    job();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    // With S1, L1, L2 queued and soon_ at 1, a new Soon job goes in at index 1: S1, S2, L1, L2.
    if (order == Order::Soon)
      jobs_.insert(jobs_.begin() + static_cast<long>(soon_++), std::move(job));
    else
      jobs_.push_back(std::move(job));
  }
  if (mode_ == Mode::Thread) wake_.notify_one();
}

// Under the lock, with a job queued.
std::function<void()> Worker::TakeFront() {
  std::function<void()> job = std::move(jobs_.front());
  jobs_.pop_front();
  if (soon_ > 0) --soon_;
  return job;
}

std::size_t Worker::RunQueued(double seconds) {
  if (mode_ != Mode::WhenAsked) return 0;
  const auto start = std::chrono::steady_clock::now();
  std::size_t run = 0;
  for (;;) {
    std::function<void()> job;
    {
      std::lock_guard lock(mutex_);
      if (jobs_.empty()) break;
      job = TakeFront();
    }
    job();
    ++run;
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds) break;
  }
  return run;
}

void Worker::RunAllQueued() {
  if (mode_ == Mode::WhenAsked) RunQueued(1e30);
}

std::size_t Worker::queued() const {
  if (mode_ != Mode::WhenAsked) return 0;
  std::lock_guard lock(mutex_);
  return jobs_.size();
}

void Worker::Loop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Stopping still runs what was queued before.
      if (jobs_.empty()) return;
      job = TakeFront();
    }
    job();
  }
}

}  // namespace engine
