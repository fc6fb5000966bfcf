// The background worker: jobs in order, results and failures through their
// futures, and nothing queued lost when it goes; without a thread, jobs run
// inside Post or, asked for, a share of the poster's time at a time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
