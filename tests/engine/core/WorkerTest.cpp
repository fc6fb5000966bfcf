// The background worker: jobs in order, results and failures through their
// futures, and nothing queued lost when it goes; without a thread, jobs run
// inside Post or, asked for, a share of the poster's time at a time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Worker.h"

namespace engine {
namespace {

TEST(WorkerTest, RunsJobsInOrderAndHandsBackResultsAndFailures) {
  Worker worker;
  std::vector<int> order;  // written only by the worker's thread, read after the futures
  std::vector<std::future<int>> results;
  for (int i = 0; i < 50; ++i)
    results.push_back(worker.Post([i, &order] {
      order.push_back(i);
      return i * i;
    }));
  auto failing = worker.Post([]() -> int { throw std::runtime_error("disk full"); });
  for (int i = 0; i < 50; ++i) EXPECT_EQ(results[i].get(), i * i);
  EXPECT_THROW(failing.get(), std::runtime_error);
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
}

TEST(WorkerTest, GoingAwayRunsWhatWasQueued) {
  std::atomic<int> ran{0};
  std::future<void> last;
  {
    Worker worker;
    for (int i = 0; i < 20; ++i) last = worker.Post([&ran] { ++ran; });
  }
  EXPECT_EQ(ran.load(), 20);
  EXPECT_TRUE(Worker::Ready(last));
  EXPECT_FALSE(Worker::Ready(std::future<void>())) << "a future with no job is never ready";
}

// As a build without threads runs them: at once, or queued on the poster's
// thread until asked for, in order, each call stopping once its share of
// time is spent (but running one at least), the rest run as it goes.
// Jobs posted Soon go before every job posted Last, in the order they came,
// also once some have run; on a thread as when asked.
TEST(WorkerTest, JobsWantedSoonRunBeforeTheRestInTheOrderTheyCame) {
  using O = Worker::Order;
  for (const auto mode : {Worker::Mode::WhenAsked, Worker::Mode::Thread}) {
    std::mutex mutex;
    std::vector<int> order;
    std::promise<void> open;
    std::shared_future<void> gate = open.get_future().share();
    {
      Worker worker(mode);
      const auto post = [&](int id, O o) {
        worker.Post(
            [&, id] {
              gate.wait();
              std::lock_guard lock(mutex);
              order.push_back(id);
            },
            o);
      };
      // On a thread the first job may have begun at once; it holds the rest back.
      post(0, O::Last);
      post(1, O::Last);
      post(2, O::Soon);
      post(3, O::Last);
      post(4, O::Soon);
      open.set_value();
      if (mode == Worker::Mode::WhenAsked) {
        EXPECT_EQ(worker.RunQueued(0), 1u);
        post(5, O::Soon);
        post(6, O::Last);
        worker.RunAllQueued();
      }
    }
    SCOPED_TRACE(mode == Worker::Mode::Thread ? "thread" : "when asked");
    const std::vector<int> expected =
        mode == Worker::Mode::Thread ? std::vector<int>{0, 2, 4, 1, 3} : std::vector<int>{2, 4, 5, 0, 1, 3, 6};
    if (mode == Worker::Mode::Thread && !order.empty() && order[0] == 2)
      EXPECT_EQ(order, (std::vector<int>{2, 4, 0, 1, 3})) << "the first job had not begun";
    else
      EXPECT_EQ(order, expected);
  }
}

TEST(WorkerTest, WithoutAThreadJobsRunInsidePostOrWhenAskedAShareAtATime) {
  const auto here = std::this_thread::get_id();
  {
    Worker worker(Worker::Mode::AtOnce);
    auto ran = worker.Post([here] { return std::this_thread::get_id() == here; });
    ASSERT_TRUE(Worker::Ready(ran)) << "run inside Post";
    EXPECT_TRUE(ran.get());
    EXPECT_EQ(worker.RunQueued(1), 0u);
  }
  std::vector<int> order;
  std::vector<std::future<bool>> results;
  {
    Worker worker(Worker::Mode::WhenAsked);
    for (int i = 0; i < 10; ++i)
      results.push_back(worker.Post([i, here, &order] {
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
        order.push_back(i);
        return std::this_thread::get_id() == here;
      }));
    EXPECT_EQ(worker.queued(), 10u);
    EXPECT_TRUE(order.empty()) << "nothing runs until asked";
    EXPECT_EQ(worker.RunQueued(0), 1u) << "one at least";
    EXPECT_TRUE(Worker::Ready(results[0]));
    EXPECT_FALSE(Worker::Ready(results[1]));
    // 4 ms each against a share of 10 ms: two or three, never the lot.
    const std::size_t run = worker.RunQueued(0.010);
    EXPECT_GE(run, 1u);
    EXPECT_LE(run, 3u);
    EXPECT_EQ(worker.queued(), 9u - run);
  }
  ASSERT_EQ(order.size(), 10u) << "going away runs the rest";
  for (int i = 0; i < 10; ++i) EXPECT_EQ(order[i], i);
  for (auto& r : results) EXPECT_TRUE(r.get()) << "on the poster's thread";
}

}  // namespace
}  // namespace engine
