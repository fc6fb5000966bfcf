// The static Instance helper and the reset of every game static.
#include <gtest/gtest.h>

#include "game/state/Data.h"
#include "game/state/GameStatics.h"
#include "game/state/Instance.h"

namespace game {
namespace {

// A stand-alone holder type, so claims made here cannot disturb the instance of a real component.
struct Manager {
  static inline SingleInstance<Manager> Instance;
};

int flag = 0;
// Registers the lambda with ResetGameStatics; the reset test below sets the flag to 5 and expects
// this to bring it back to 0.
StaticReset resetFlag{[] { flag = 0; }};

TEST(SingleInstanceTest, ALaterClaimWinsAndOnlyTheHolderReleases) {
  ResetGameStatics();
  Manager first, second;
  EXPECT_FALSE(Manager::Instance);
  Manager::Instance.Claim(&first);
  Manager::Instance.Claim(&second);
  // The first object no longer holds the instance, so its release must leave the second in place.
  Manager::Instance.Release(&first);  // a stale copy going away
  EXPECT_EQ(Manager::Instance.Get(), &second);
  Manager::Instance.Release(&second);
  EXPECT_EQ(Manager::Instance.Get(), nullptr);
}

TEST(SingleInstanceTest, ResetGameStaticsClearsInstancesFlagsAndProgress) {
  Manager held;
  Manager::Instance.Claim(&held);
  flag = 5;
  Data::coin = 999;
  ResetGameStatics();
  EXPECT_FALSE(Manager::Instance.IsSet());
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(Data::coin, 30);
}

TEST(SingleInstanceDeathTest, ReachingThroughAnUnsetInstanceAsserts) {
#ifdef NDEBUG
  // With NDEBUG defined, assert expands to nothing and there is no death to observe.
  GTEST_SKIP() << "asserts are off";
#else
  ResetGameStatics();
  EXPECT_DEATH((void)Manager::Instance.operator->(), "Instance used before");
#endif
}

}  // namespace
}  // namespace game
