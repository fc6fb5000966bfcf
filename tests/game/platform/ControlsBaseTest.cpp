#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

#include "game/platform/ControlsBase.h"

namespace game {
namespace {

// Each test uses its own type, so each sees a first use.
class Counted : public ControlsBase<Counted> {
 public:
  static inline std::atomic<int> made{0};
  static inline std::atomic<int> callers{0};  // threads about to call Instance()
  static constexpr int kThreads = 16;
  int value = 0;

 private:
  friend class ControlsBase<Counted>;
  Counted() {
    ++made;
    // Stay in the constructor until every thread is inside Instance(), so
    // they all race the creation (bounded, in case some thread is slow to start).
    for (int i = 0; i < 1'000'000 && callers.load() < kThreads; ++i) std::this_thread::yield();
    for (int i = 0; i < 1000; ++i) std::this_thread::yield();
    value = 42;
  }
};

TEST(ControlsBaseTest, ConcurrentFirstUseMakesOneInstanceThatEveryThreadSeesWhole) {
  constexpr int kThreads = Counted::kThreads;
  std::latch go(kThreads);
  std::vector<Counted*> seen(kThreads, nullptr);
  std::vector<int> values(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      go.arrive_and_wait();
      ++Counted::callers;
      Counted& c = Counted::Instance();
      seen[t] = &c;
      values[t] = c.value;
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(Counted::made.load(), 1);
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(seen[t], seen[0]);
    EXPECT_EQ(values[t], 42);
  }
  EXPECT_EQ(&Counted::Instance(), seen[0]);
}

class FailsOnce : public ControlsBase<FailsOnce> {
 public:
  static inline int attempts = 0;

 private:
  friend class ControlsBase<FailsOnce>;
  FailsOnce() {
    if (++attempts == 1) throw std::runtime_error("first creation fails");
  }
};

TEST(ControlsBaseTest, FailedCreationReachesTheCallerReleasesTheLockAndIsRetried) {
  EXPECT_THROW(FailsOnce::Instance(), std::runtime_error);
  // Were the lock still held, this would deadlock rather than retry.
  FailsOnce& made = FailsOnce::Instance();
  EXPECT_EQ(&FailsOnce::Instance(), &made);
  EXPECT_EQ(FailsOnce::attempts, 2);
}

class Settings : public ControlsBase<Settings> {
 public:
  int volume = 5;

 private:
  friend class ControlsBase<Settings>;
  Settings() = default;
};

// A test's reset gives every field its default back, in the same place.
TEST(ControlsBaseTest, ResetForTestsRebuildsTheInstanceInPlace) {
  Settings::ResetForTests();  // before any instance: nothing to do
  Settings& first = Settings::Instance();
  first.volume = 9;
  Settings::ResetForTests();
  EXPECT_EQ(&Settings::Instance(), &first);
  EXPECT_EQ(first.volume, 5);
}

}  // namespace
}  // namespace game
