// The background worker: jobs in order, results and failures through their
// futures, and nothing queued lost when it goes.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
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

}  // namespace
}  // namespace engine
