/*
 * Tests the swept circle test on its own, then the trigger space built around such sweeps.
 * SweepTouch says how far along a move the first touch comes, and the random test uses it as the
 * reference for what the space must report. The space is driven in a fixed order: circles are
 * added or placed, Step compares the movers' paths with the other circles, and Begins then lists
 * the contacts that are new in that step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>

#include "engine/physics2d/TriggerSpace.h"

namespace engine {
namespace {

TEST(SweepTouch, FirstTouchAlongTheSegment) {
  struct Case {
    const char* what;
    // The centre moves from a0 to a1, and the result is the fraction of that move at the first
    // touch. Going from x = -5 to 5 with r = 1, the touch is at x = -1, 4 of 10 units along, so
    // 0.4.
    Vec2 a0, a1, p;
    float r, expected;  // expected < 0: no touch
  };
  // Touching exactly at the edge counts, and a start inside gives 0 even when the move has no
  // length.
  const Case cases[] = {
      {"inside at the start", {0, 0}, {5, 0}, {0.5f, 0}, 1, 0},
      {"passes through", {-5, 0}, {5, 0}, {0, 0}, 1, 0.4f},
      {"grazes the edge", {-5, 1}, {5, 1}, {0, 0}, 1, 0.5f},
      {"passes beside", {-5, 1.01f}, {5, 1.01f}, {0, 0}, 1, -1},
      {"stops short", {-5, 0}, {-1.5f, 0}, {0, 0}, 1, -1},
      {"ends just touching", {-5, 0}, {-1, 0}, {0, 0}, 1, 1},
      {"moves away", {1.5f, 0}, {5, 0}, {0, 0}, 1, -1},
      {"stands still outside", {2, 0}, {2, 0}, {0, 0}, 1, -1},
      {"stands still inside", {0.5f, 0}, {0.5f, 0}, {0, 0}, 1, 0},
  };
  for (const Case& c : cases) {
    float t = SweepTouch(c.a0, c.a1, c.p, c.r);
    if (c.expected < 0)
      EXPECT_LT(t, 0) << c.what;
    else
      EXPECT_NEAR(t, c.expected, 1e-5f) << c.what;
  }
}

// The grid must find exactly what testing every circle finds, for layouts of
// mixed radii, strokes of every speed, teleports, removals and additions.
TEST(TriggerSpace, GridFindsWhatABruteForceLoopFinds) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-3, 3), radius(0.01f, 0.2f), jump(-0.6f, 0.6f);
  for (int round = 0; round < 20; ++round) {
    TriggerSpace space;
    std::vector<std::pair<TriggerSpace::Slot, Circle>> dots;
    for (int i = 0; i < 300; ++i) {
      Circle c{{coord(rng), coord(rng)}, radius(rng)};
      dots.push_back({space.Add(c, false), c});
    }
    Circle clip{{coord(rng), coord(rng)}, 0.15f};
    TriggerSpace::Slot mover = space.Add(clip, true);
    Vec2 previous = clip.center;
    // A newly added mover has no path yet: its first step tests only where it stands, although it
    // was placed elsewhere before that step.
    bool teleport = true;
    // The serial goes with the slot so that a new dot in a reused slot counts as a new contact,
    // not as the old one continuing.
    std::set<std::pair<TriggerSpace::Slot, std::uint32_t>> overlapping;  // (slot, serial)
    for (int step = 0; step < 60; ++step) {
      Vec2 next = clip.center + Vec2{jump(rng), jump(rng)} * (step % 10 == 0 ? 8.0f : 1.0f);
      clip.center = next;
      space.Place(mover, clip);
      if (step % 17 == 5) {
        space.Teleport(mover);
        teleport = true;
      }
      if (step % 13 == 3 && !dots.empty()) {  // a dot leaves, a new one joins
        space.Remove(dots.back().first);
        dots.pop_back();
        Circle c{{coord(rng), coord(rng)}, radius(rng)};
        dots.push_back({space.Add(c, false), c});
      }
      space.Step();

      std::set<std::pair<TriggerSpace::Slot, std::uint32_t>> now, begun;
      // After a teleport the path shrinks to the landing point. Adding both radii below turns the
      // test of two circles into one of a moving point against a single larger circle.
      Vec2 from = teleport ? clip.center : previous;
      for (auto& [slot, c] : dots)
        if (SweepTouch(from, clip.center, c.center, clip.radius + c.radius) >= 0)
          now.insert({slot, space.KeyOf(slot).serial});
      for (auto& k : now)
        if (!overlapping.count(k)) begun.insert(k);
      std::set<std::pair<TriggerSpace::Slot, std::uint32_t>> reported;
      for (const ContactBegin& b : space.Begins()) {
        EXPECT_EQ(b.mover.slot, mover);
        reported.insert({b.other.slot, b.other.serial});
      }
      ASSERT_EQ(reported, begun) << "round " << round << " step " << step;
      EXPECT_EQ(space.OverlapCount(), now.size());
      overlapping = now;
      previous = clip.center;
      teleport = false;
    }
  }
}

TEST(TriggerSpace, BeginsComeInPathOrder) {
  TriggerSpace space;
  std::vector<TriggerSpace::Slot> dots;
  // The dots are added from x = 4 down to 0, against the direction of the stroke, so reporting
  // them in the order of adding would fail.
  for (int i = 4; i >= 0; --i) dots.push_back(space.Add({{static_cast<float>(i), 0}, 0.1f}, false));
  auto mover = space.Add({{-1, 0}, 0.1f}, true);
  // This step fixes the start of the stroke at x = -1; without it the move to x = 5 would be a
  // first placement and not be swept.
  space.Step();
  space.Place(mover, {{5, 0}, 0.1f});
  space.Step();
  auto begins = space.Begins();
  ASSERT_EQ(begins.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(begins[i].other.slot, dots[4 - i]) << i;
}

TEST(TriggerSpace, NonMoversNeverMeetAndMoversMeetEachOther) {
  TriggerSpace space;
  space.Add({{0, 0}, 1}, false);
  space.Add({{0.5f, 0}, 1}, false);
  space.Step();
  EXPECT_TRUE(space.Begins().empty());

  // Two movers crossing each other in one step (neither position overlaps).
  auto a = space.Add({{10, 0}, 0.1f}, true);
  auto b = space.Add({{12, 0}, 0.1f}, true);
  space.Step();
  EXPECT_TRUE(space.Begins().empty());
  // Seen from b, a goes from 2 units on one side to 2 on the other, so they meet on the way
  // although both end positions are 2 apart and the radii add up to only 0.2.
  space.Place(a, {{12, 0.05f}, 0.1f});
  space.Place(b, {{10, 0.05f}, 0.1f});
  space.Step();
  // A pair of movers is reported once, not once from each side, with the one added first as the
  // mover.
  ASSERT_EQ(space.Begins().size(), 1u);
  EXPECT_EQ(space.Begins()[0].mover.slot, a);
  EXPECT_EQ(space.Begins()[0].other.slot, b);
}

}  // namespace
}  // namespace engine
