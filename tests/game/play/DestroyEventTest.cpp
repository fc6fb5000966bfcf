// The notification list true-hair dots subscribe to: order, removal of an
// owner's latest subscription, snapshots while handlers unsubscribe, owners
// that are gone, and order kept through many removals.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/play/HumanManager.h"

namespace game {
namespace {

struct Owner : engine::Component {};

TEST(DestroyEventTest, CallsInOrderAndUnsubscribeRemovesTheOwnersLatest) {
  Owner a, b;
  DestroyEvent event;
  std::string calls;
  event.Subscribe(a, [&] { calls += "a1 "; });
  event.Subscribe(b, [&] { calls += "b "; });
  event.Subscribe(a, [&] { calls += "a2 "; });
  Owner stranger;
  event.Unsubscribe(stranger);  // never subscribed: nothing
  event.Unsubscribe(a);
  EXPECT_EQ(event.Count(), 2u);
  event.Invoke();
  EXPECT_EQ(calls, "a1 b ");
  event.Unsubscribe(a);
  event.Unsubscribe(a);
  event.Unsubscribe(b);
  EXPECT_TRUE(event.empty());
}

TEST(DestroyEventTest, HandlersThatUnsubscribeDuringACallStillAllRunAndGoneOwnersAreSkipped) {
  std::vector<std::unique_ptr<Owner>> owners;
  for (int i = 0; i < 4; ++i) owners.push_back(std::make_unique<Owner>());
  DestroyEvent event;
  std::string calls;
  for (int i = 0; i < 4; ++i)
    event.Subscribe(*owners[i], [&, i] {
      calls += std::to_string(i);
      for (auto& o : owners)
        if (o) event.Unsubscribe(*o);  // every handler unsubscribes everyone
    });
  owners[2].reset();
  event.Invoke();
  EXPECT_EQ(calls, "013");
  EXPECT_EQ(event.Count(), 1u);  // the gone owner's entry stays, skipped
}

TEST(DestroyEventTest, ManyRemovalsKeepTheOrderOfTheRest) {
  std::vector<Owner> owners(500);
  DestroyEvent event;
  std::vector<int> calls;
  for (int i = 0; i < 500; ++i) event.Subscribe(owners[i], [&, i] { calls.push_back(i); });
  std::vector<int> want;
  for (int i = 0; i < 500; ++i) {
    if (i % 7 == 3) {
      want.push_back(i);
      continue;
    }
    event.Unsubscribe(owners[i]);
  }
  EXPECT_EQ(event.Count(), want.size());
  event.Subscribe(owners[0], [&] { calls.push_back(-1); });
  want.push_back(-1);
  event.Invoke();
  EXPECT_EQ(calls, want);
}

}  // namespace
}  // namespace game
