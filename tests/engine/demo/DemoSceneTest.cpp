// The demo's clipper lights the dots it is dragged across, once each.

#include <gtest/gtest.h>

#include "engine/demo/DemoScene.h"
#include "engine/io/Log.h"
#include "engine/testing/TestDriver.h"

namespace engine {
namespace {

using Lines = std::vector<std::string>;

// Plays each path through a fresh TestDriver and checks the outcome twice: by the captured log
// lines, which show order and repeats, and by each dot's lit(). In the first case a single move
// spans the whole row, so dots between two pointer positions must light too, and the way back must
// add no line.
TEST(DemoScene, DraggedClipperLightsTheDotsItCrosses) {
  struct Case {
    const char* what;
    std::vector<Vec2> path;  // screen points: the press, the moves, the release
    Lines lit;
  } cases[] = {
      {"up to the row and along it, twice over",
       {{70, 390}, {70, 540}, {1000, 540}, {100, 540}, {100, 540}},
       {"demo dot lit 0", "demo dot lit 1", "demo dot lit 2", "demo dot lit 3", "demo dot lit 4"}},
      {"through the middle dot only", {{70, 390}, {540, 300}, {540, 700}, {540, 700}}, {"demo dot lit 2"}},
      {"a press beside the clipper drags nothing", {{540, 300}, {540, 540}, {1000, 540}}, {}},
  };
  for (const Case& c : cases) {
    TestDriver d;
    d.engine().RegisterScene(0, demo::BuildDemoScene);
    d.engine().LoadSceneNow(0);
    log::SetStderr(false);
    log::Capture capture;
    d.Down(c.path.front());
    d.Step();
    // Leaves out both ends of the path, which are the press and the release; a three-point path
    // has one move.
    for (std::size_t i = 1; i + 1 < c.path.size(); ++i) {
      d.Move(c.path[i]);
      d.Step();
    }
    d.Up(c.path.back());
    d.Step(2);
    log::SetStderr(true);
    Lines lit;
    // Other log lines are dropped, but repeats stay, so a dot lit twice would fail the comparison.
    for (const std::string& line : capture.Lines())
      if (line.starts_with("demo dot lit")) lit.push_back(line);
    EXPECT_EQ(lit, c.lit) << c.what;
    for (int i = 0; i < 5; ++i) {
      auto* dot = d.Find("Canvas/Dot" + std::to_string(i))->Get<demo::DemoDot>();
      bool expected = std::find(c.lit.begin(), c.lit.end(), "demo dot lit " + std::to_string(i)) != c.lit.end();
      EXPECT_EQ(dot->lit(), expected) << c.what << ", dot " << i;
    }
  }
}

}  // namespace
}  // namespace engine
