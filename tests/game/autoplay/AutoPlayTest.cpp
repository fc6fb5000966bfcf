/*
 * Checks that the automatic player strokes true hair while keeping off false hair, fetches coins,
 * and gets past win panels and an open shop. The planner tests hand a board, and a seeded random
 * source where one is needed, straight to the planning functions and measure the points that come
 * back. The tests of the whole player step an engine frame by frame: a callback gives AutoPlay its
 * board, AutoPlay drives the pointer, and a component in the same engine logs that pointer or
 * reacts to its releases. Equal seeds must replay equal games.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/autoplay/AutoPlay.h"

namespace game {
namespace {

using engine::SegmentDistance;
using engine::Vec2;

// A 10 x 10 grid of true hair, 20 px apart, with a column of false hair
// through its middle.
AutoPlayBoard Grid() {
  AutoPlayBoard b;
  b.ready = true;
  // Wider than the 20 px spacing, so a finger on one dot touches its neighbours too. Beside the
  // false column its centre has to stay left of x = 360 or right of 420.
  b.reach = 30;
  // Columns run from x = 300 to 480 and rows from y = 1000 to 1180; the coin tests count on these
  // limits when they place coins beside and above the hair.
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) b.cut.push_back({300.0f + 20 * i, 1000.0f + 20 * j});
  for (int j = 0; j < 10; ++j) b.keep.push_back({390, 1000.0f + 20 * j});
  return b;
}

// An empty list gives 1e9, so a "within reach" check fails on it, while a "farther than" check
// would pass without testing anything.
float Nearest(Vec2 p, const std::vector<Vec2>& dots) {
  float best = 1e9f;
  for (Vec2 d : dots) best = std::min(best, engine::Distance(p, d));
  return best;
}

TEST(AutoPlayStroke, GoesDownWithinReachOfTrueHairAndKeepsEveryMoveClearOfFalseHair) {
  AutoPlayBoard board = Grid();
  // Position and size: y runs from 1010 to 2010. The row of hair at y = 1000 is therefore outside
  // the area, yet within reach of a finger inside it.
  board.area = {{0, 1010}, {1080, 1000}};
  const AutoPlayStyle style;
  // The plan depends on random draws, so one seed would prove little; the trace names the seed
  // that failed.
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    engine::Random random(seed);
    auto path = PlanAutoPlayStroke(board, style.margin, style, random);
    ASSERT_FALSE(path.empty());
    EXPECT_LE(Nearest(path[0], board.cut), board.reach);
    for (std::size_t i = 0; i < path.size(); ++i) {
      ASSERT_TRUE(board.area.Contains(path[i]));
      // The first point has no move leading to it; the checks below need a pair.
      if (i == 0) continue;
      EXPECT_LE(engine::Distance(path[i - 1], path[i]), style.maxSpeed + 0.01f);
      // Measured to the whole segment, not just its ends: a fast move could start and end clear of
      // a dot and still sweep across it between two frames.
      for (Vec2 k : board.keep) ASSERT_GT(SegmentDistance(k, path[i - 1], path[i]), board.reach + style.margin);
    }
  }
}

TEST(AutoPlayStroke, ReachesTrueHairBesideFalseHairFromItsFarSideOnly) {
  struct Case {
    const char* name;
    std::vector<Vec2> cut, keep;
    bool found;
  };
  // With reach 30 and margin 8, a start must be within 30 px of true hair and over 38 px from
  // false hair. For the dot lying on false hair both distances are equal, so no point will do. In
  // the third case (510, 975) would: about 27 px from (500, 1000) and 45 px from (510, 1020). The
  // dot at y = 100 is 400 px short of the area, far beyond reach.
  const Case cases[] = {
      {"no true hair", {}, {{500, 1000}}, false},
      {"true hair on false hair", {{500, 1000}}, {{500, 1000}, {505, 1000}}, false},
      {"true hair beside false hair", {{500, 1000}, {520, 1000}}, {{510, 1020}}, true},
      {"true hair outside the area", {{500, 100}}, {}, false},
      {"true hair alone", {{500, 1000}}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AutoPlayBoard board{.ready = true, .cut = c.cut, .keep = c.keep, .reach = 30, .area = {{0, 500}, {1080, 1400}}};
    engine::Random random(7);
    auto path = PlanAutoPlayStroke(board, 8, {}, random);
    ASSERT_EQ(!path.empty(), c.found);
    if (c.found) {
      EXPECT_LE(Nearest(path[0], board.cut), board.reach);
      if (!board.keep.empty()) {
        EXPECT_GT(Nearest(path[0], board.keep), board.reach + 8);
      }
    }
  }
}

TEST(AutoPlayTap, WhereEveryStrokeTouchesFalseHairItTapsWhereItTouchesLeast) {
  // True hair under a band of false hair that thins out to the right.
  AutoPlayBoard board{.ready = true, .reach = 30};
  // Column i gets 10 - i false dots just above its true one, so ten at x = 400 and a single one at
  // x = 580.
  for (int i = 0; i < 10; ++i) {
    board.cut.push_back({400.0f + 20 * i, 1000});
    for (int k = 0; k < 10 - i; ++k) board.keep.push_back({400.0f + 20 * i, 1010.0f + k});
  }
  engine::Random random(1);
  // Confirms the premise first: a tap matters only on a board that offers no stroke.
  ASSERT_TRUE(PlanAutoPlayStroke(board, 8, {}, random).empty());
  auto tap = PlanAutoPlayTap(board);
  ASSERT_TRUE(tap);
  auto touched = [&](Vec2 p) {
    return std::count_if(board.keep.begin(), board.keep.end(),
                         [&](Vec2 k) { return engine::Distance(p, k) <= board.reach; });
  };
  // A tap on the first true dot touches 19 false ones: ten in its own column and nine in the next.
  // Integer division makes the limit 4, so the chosen tap may touch three at most, which is what
  // the last true dot gives (one in its column, two beside it).
  EXPECT_LT(touched(*tap), touched(board.cut[0]) / 4) << "far less false hair than tapping the thick end";
  EXPECT_LE(Nearest(*tap, board.cut), board.reach);
  // With false hair alone there is nothing worth tapping, so no tap comes back.
  EXPECT_FALSE(PlanAutoPlayTap(AutoPlayBoard{.ready = true, .keep = {{1, 1}}, .reach = 30}));
}

// Logs the pointer as the game sees it, every frame.
struct PointerLog : engine::Component {
  // Borrowed from the test, which must keep the vector alive for as long as the engine is stepped.
  std::vector<std::string>* lines;
  explicit PointerLog(std::vector<std::string>* l) : lines(l) {}
  void Tick() override {
    const engine::Input& in = engine().input();
    if (!in.pointerPressed() && !in.pointerReleased() && !in.pointerHeld()) return;
    const Vec2 p = in.pointerPosition();
    // The frame number comes first so that std::stoi can read it off the line. A press takes
    // precedence over a release in the same frame, and coordinates carry six decimals, which the
    // later string searches match exactly.
    lines->push_back(std::to_string(engine().frameCount()) +
                     (in.pointerPressed()    ? " down "
                      : in.pointerReleased() ? " up "
                                             : " move ") +
                     std::to_string(p.x) + " " + std::to_string(p.y));
  }
};

// Runs a game on the grid and returns the pointer log. The board reports ready from frame
// readyFrom on; the two optional outputs give the stroke count and the next draw from the engine's
// own random source, taken after the last frame.
std::vector<std::string> Play(std::uint64_t seed, int frames, int readyFrom, int* strokes = nullptr,
                              std::uint64_t* gameDraw = nullptr) {
  engine::Engine e;
  auto& autoplay = e.EmplaceSystem<AutoPlay>(seed, [readyFrom](engine::Engine& en) {
    AutoPlayBoard b = Grid();
    b.ready = static_cast<int>(en.frameCount()) >= readyFrom;
    return b;
  });
  std::vector<std::string> lines;
  e.CreateObject("Log").Add<PointerLog>(&lines);
  for (int i = 0; i < frames; ++i) e.Step(1.0f / 60);
  if (strokes) *strokes = autoplay.strokes();
  if (gameDraw) *gameDraw = e.random().Next();
  return lines;
}

TEST(AutoPlay, WaitsForTheCustomerThenStrokesAndLiftsItsFinger) {
  int strokes = 0;
  auto lines = Play(3, 600, 100, &strokes);
  ASSERT_FALSE(lines.empty());
  // The pause is counted from the moment the board is ready, so the first touch cannot come before
  // frame 100 plus the shortest pause.
  EXPECT_GE(std::stoi(lines.front()), 100 + AutoPlayStyle{}.minPause) << lines.front();
  EXPECT_NE(lines.front().find(" down "), std::string::npos);
  int downs = 0, ups = 0;
  for (const auto& l : lines) {
    downs += l.find(" down ") != std::string::npos;
    ups += l.find(" up ") != std::string::npos;
  }
  EXPECT_GE(strokes, 3);
  EXPECT_EQ(downs, strokes);
  // The last stroke may still be under way when the 600 frames run out, leaving one press without
  // its release.
  EXPECT_GE(ups, strokes - 1);
}

TEST(AutoPlay, OneSeedGivesOneGameAndLeavesTheGamesDrawsAlone) {
  std::uint64_t drawA = 0, drawB = 0, drawC = 0;
  auto a = Play(5, 400, 10, nullptr, &drawA);
  auto b = Play(5, 400, 10, nullptr, &drawB);
  auto c = Play(6, 400, 10, nullptr, &drawC);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // The engine's next draw equals the first draw of a fresh source with the default seed, so
  // autoplay took none from it; the run with seed 6 must leave the same value.
  EXPECT_EQ(drawA, engine::Random(engine::EngineConfig{}.seed).Next());
  EXPECT_EQ(drawA, drawC);
}

// A win panel after every customer: its offer (free for the first, for an
// advertisement after that) and its next button, which closes it; the next
// panel opens a second later. Presses are taken where a player's would be.
struct FakePanels : engine::Component {
  static constexpr Vec2 kOffer{650, 640}, kNext{540, 390};
  int shown = 0;  // panels opened so far
  bool open = false, offer = false;
  // Starting closedAt at 0 makes the first panel open at frame 60, by the same rule as the later
  // ones.
  std::uint64_t openedAt = 0, closedAt = 0;
  std::vector<std::string> presses;  // "free 1", "ad 2", "next 2" ...

  AutoPlayPanel Look() const {
    AutoPlayPanel p;
    if (!open) return p;
    // The conditional picks which field receives the position: the free offer on panel 1, the
    // advertisement afterwards.
    if (offer) (shown == 1 ? p.freeSkin : p.watchAd) = kOffer;
    p.next = kNext;
    return p;
  }
  void Tick() override {
    const engine::Input& in = engine().input();
    if (!open && engine().frameCount() >= closedAt + 60) {
      open = offer = true;
      ++shown;
      openedAt = engine().frameCount();
    }
    if (!open || !in.pointerReleased()) return;
    const Vec2 at = in.pointerPosition();
    // Appended: GCC 12 at -O3 misreads "text" + std::string as an overlapping copy.
    const std::string n = std::string(" ").append(std::to_string(shown));
    // Once taken, the offer no longer accepts presses; the panel stays open until its next button
    // is released on.
    if (offer && engine::Distance(at, kOffer) < 1) {
      presses.push_back((shown == 1 ? "free" : "ad") + n);
      offer = false;  // granted at once, as with no advertisement host
    } else if (engine::Distance(at, kNext) < 1) {
      // Counts the frames since the panel opened, including any time spent on its offer.
      presses.push_back("next" + n + " after " + std::to_string(engine().frameCount() - openedAt));
      open = false;
      closedAt = engine().frameCount();
    }
  }
};

TEST(AutoPlay, LeavesTheWinPanelAsAPlayerWould) {
  engine::Engine e;
  FakePanels* panels = &e.CreateObject("Panels").Add<FakePanels>();
  auto& autoplay = e.EmplaceSystem<AutoPlay>(9, [panels](engine::Engine&) {
    AutoPlayBoard b;
    b.panel = panels->Look();
    return b;
  });
  while (panels->shown < 6) e.Step(1.0f / 60);
  // The free clipper, then an advertisement on every other later offer.
  const std::vector<std::string> expected = {"free 1", "next 1", "ad 2",   "next 2",
                                             "next 3", "ad 4",   "next 4", "next 5"};
  // Five closed panels give five next presses, plus offers on panels 1, 2 and 4. A wrong count
  // stops the test here, before the loop indexes presses.
  ASSERT_EQ(panels->presses.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Only the beginning is compared, since the next entries end in a frame count that is checked
    // separately.
    EXPECT_EQ(panels->presses[i].substr(0, expected[i].size()), expected[i]) << i;
    // Long enough on each panel for its stars and hearts.
    if (expected[i].starts_with("next")) {
      EXPECT_GE(std::stoi(panels->presses[i].substr(panels->presses[i].rfind(' '))), AutoPlayStyle{}.minPanelPause);
    }
  }
  EXPECT_EQ(autoplay.offersTaken(), 3);
  EXPECT_EQ(autoplay.nextPresses(), 5);
  EXPECT_EQ(autoplay.strokes(), 0);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(AutoPlayCoin, ComesInFromAClearSideAndTouchesNoHair) {
  struct Case {
    const char* what;
    Vec2 coin;
    std::vector<Vec2> walls;  // more false hair
    // The area spans x = 2 to 1078, so these two values are its left and right edges.
    float startX;             // where the finger goes down; < 0: no stroke
  } const cases[] = {
      {"left of the head, from the left", {100, 1100}, {}, 2},
      {"right of the head, from the right", {900, 1100}, {}, 1078},
      {"the left way blocked, from the right, above the head", {100, 1400}, {{50, 1400}}, 1078},
      {"both ways blocked", {100, 1100}, {{50, 1100}, {1040, 1100}}, -1},
      {"among the hair", {380, 1100}, {}, -1},
      {"outside the area", {100, 300}, {}, -1},
  };
  const AutoPlayStyle style;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AutoPlayBoard board = Grid();
    board.area = {{2, 580}, {1076, 1300}};
    board.keep.insert(board.keep.end(), c.walls.begin(), c.walls.end());
    engine::Random random(4);
    const auto path = PlanAutoPlayCoinStroke(board, c.coin, style.margin, style, random);
    if (c.startX < 0) {
      EXPECT_TRUE(path.empty());
      continue;
    }
    ASSERT_GE(path.size(), 4u);
    EXPECT_EQ(path.front(), Vec2(c.startX, c.coin.y));
    EXPECT_EQ(path.back(), c.coin);
    // Two equal points at the end keep the finger on the coin for a further step before it lifts.
    EXPECT_EQ(path[path.size() - 2], c.coin);  // held on it
    for (std::size_t i = 1; i < path.size(); ++i) {
      EXPECT_LE(engine::Distance(path[i - 1], path[i]), style.maxSpeed + 0.01f);
      // True hair counts as an obstacle here too: fetching a coin must not cut anything.
      for (const auto* dots : {&board.cut, &board.keep})
        for (Vec2 d : *dots) ASSERT_GT(SegmentDistance(d, path[i - 1], path[i]), board.reach + style.margin);
    }
  }
}

TEST(AutoPlay, GoesForACoinItSeesBeforeTheHair) {
  engine::Engine e;
  const Vec2 coin{100, 1100};
  e.EmplaceSystem<AutoPlay>(3, [coin](engine::Engine&) {
    AutoPlayBoard b = Grid();
    b.area = {{2, 580}, {1076, 1300}};
    b.coins = {coin};
    return b;
  });
  std::vector<std::string> lines;
  e.CreateObject("Log").Add<PointerLog>(&lines);
  for (int i = 0; i < 300; ++i) e.Step(1.0f / 60);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.front().find(" down 2.000000 1100.000000"), std::string::npos) << lines.front();
  const auto up =
      std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find(" up ") != l.npos; });
  ASSERT_NE(up, lines.end());
  // The first release has to be on the coin itself, so the finger was not lifted on the way.
  EXPECT_NE(up->find(" up 100.000000 1100.000000"), std::string::npos) << *up;
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A shop open with no round of autoplay's on (one given up, say, before the
// shop had opened) is closed, and play goes on.
TEST(AutoPlay, ClosesAShopItFindsOpenThenPlays) {
  engine::Engine e;
  const Vec2 close{1000, 1700};
  bool open = true;
  e.EmplaceSystem<AutoPlay>(2, [&open, close](engine::Engine&) {
    AutoPlayBoard b = Grid();
    // The hair becomes playable only once the shop is closed; the callback reads the test's flag
    // by reference, so the change reaches the next board.
    b.ready = !open;
    b.shopPanel.open = open;
    b.shopPanel.close = close;
    return b;
  });
  std::vector<std::string> lines;
  e.CreateObject("Log").Add<PointerLog>(&lines);
  for (int i = 0; i < 300; ++i) {
    e.Step(1.0f / 60);
    // Stands in for the shop: a release on the close button shuts it.
    if (!lines.empty() && lines.back().find(" up 1000.000000 1700.000000") != std::string::npos) open = false;
  }
  ASSERT_GE(lines.size(), 3u);
  EXPECT_NE(lines[0].find(" down 1000.000000 1700.000000"), std::string::npos) << lines[0];
  EXPECT_FALSE(open);
  const auto downs =
      std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find(" down ") != l.npos; });
  // The first press went to the close button, so a second one shows that play resumed.
  EXPECT_GE(downs, 2) << "strokes over the hair follow";
}

}  // namespace
}  // namespace game
