// The round's events and state: handlers run in subscription order with the
// raiser's arguments, owners that are gone are skipped, changes made while an
// event is raised count from the next raise, and the game's reset puts the
// round back to a fresh start.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/round/Events.h"
#include "game/round/Round.h"
#include "game/state/GameStatics.h"

namespace game {
namespace {

struct Owner : engine::Component {};

TEST(RoundEventTest, HandlersRunInOrderWithTheArgumentsAndGoneOwnersAreSkipped) {
  auto a = std::make_unique<Owner>();
  Owner b, c;
  round::Event<bool, int> event;
  std::string calls;
  // Appended piece by piece: the optimizer of some compilers warns falsely on a literal + string chain.
  auto note = [&](char who, bool win, int n) {
    calls += who;
    calls += win ? '1' : '0';
    calls += std::to_string(n);
    calls += ' ';
  };
  event.Subscribe(*a, [&](bool win, int n) { note('a', win, n); });
  event.Subscribe(b, [&](bool win, int n) { note('b', win, n); });
  event.Subscribe(c, [&](bool, int) { calls += "c "; });
  event.Raise(true, 7);
  EXPECT_EQ(calls, "a17 b17 c ");
  calls.clear();
  a.reset();  // gone without unsubscribing
  event.Unsubscribe(c);
  event.Raise(false, 2);
  EXPECT_EQ(calls, "b02 ");
  EXPECT_FALSE(event.empty());
  event.Unsubscribe(b);
  EXPECT_TRUE(event.empty());
  event.Raise(true, 0);  // nobody listens: nothing
  EXPECT_EQ(calls, "b02 ");
}

TEST(RoundEventTest, ChangesDuringARaiseCountFromTheNextRaise) {
  Owner first, second, late;
  round::Event<> event;
  std::string calls;
  event.Subscribe(first, [&] {
    calls += "1";
    event.Unsubscribe(second);
    event.Subscribe(late, [&] { calls += "L"; });
  });
  event.Subscribe(second, [&] { calls += "2"; });
  event.Raise();
  EXPECT_EQ(calls, "12");  // second still runs; late, subscribed meanwhile, does not yet
  calls.clear();
  event.Raise();
  EXPECT_EQ(calls, "1L");
}

TEST(RoundStateTest, TheGamesResetStartsTheRoundAfresh) {
  Owner owner;
  int results = 0;
  round::result.Subscribe(owner, [&](bool) { ++results; });
  round::isOver = false;
  round::shopShown = true;
  round::collectionShown = true;
  EXPECT_TRUE(round::ClipperHeld());
  ResetGameStatics();
  EXPECT_TRUE(round::isOver);  // no customer has arrived yet
  EXPECT_FALSE(round::shopShown);
  EXPECT_FALSE(round::collectionShown);
  round::result.Raise(true);
  EXPECT_EQ(results, 0);
  EXPECT_TRUE(round::result.empty());
}

}  // namespace
}  // namespace game
