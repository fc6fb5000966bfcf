// Touch scripts: parsing, and a replayed script driving the demo scene.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/demo/DemoScene.h"
#include "engine/input/TouchScript.h"
#include "engine/io/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/testing/TestDriver.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Checks touch input from script text through to pixels. Text goes through ParseTouchScript to a
// list of events ordered by frame, a TouchReplay system feeds those events to the engine as frames
// are stepped, and the results are read back as pointer positions, object positions and rendered
// colours. Frames in a script count from 1, so the event of frame N takes effect in the Nth step.
// Other tests cover scripts and screenshot targets that end a run before any frame, and the driver
// that injects a drag without a script.
TEST(TouchScriptTest, ParsesEventsCommentsAndSkipsBadLines) {
  log::Capture capture;
  // Starts at a value no count can have, so the check below also proves that the parser writes it.
  int errors = -1;
  auto events = ParseTouchScript(
      "# a tap, then a drag\n"
      "3 down 10 20\n"
      "3 up 10.5 20   # same frame\n"
      "\n"
      "2 move 1 1\n"    // out of order: sorted by frame
      "4 hover 1 1\n"   // unknown kind
      "0 down 1 1\n"    // frames count from 1
      "5 down 1\n"      // missing y
      "6 down 1 nan\n"  // not a finite number
      "7 right\n"       // the right button and the back key have no point
      "7 back\n"
      "8 back 1 1\n"
      "8 up\n",
      &errors);
  // The six are hover, frame 0, the missing y, nan, back with a point and up without one. A bad
  // line costs only itself: the five good events around them survive.
  EXPECT_EQ(errors, 6);
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].frame, 2u);
  // Down and up share frame 3 and must keep their written order after the sort; swapped, the tap
  // would lift before it lands.
  EXPECT_EQ(events[1].kind, TouchEvent::Kind::Down);
  EXPECT_EQ(events[2].kind, TouchEvent::Kind::Up);
  EXPECT_EQ(events[2].position, (Vec2{10.5f, 20}));
  EXPECT_TRUE(capture.Contains("line 6"));
  EXPECT_EQ(events[3].kind, TouchEvent::Kind::Right);
  EXPECT_EQ(events[4].kind, TouchEvent::Kind::Back);
  // Formatting must also write right and back without a point, since the parser rejects back with
  // one.
  auto again = ParseTouchScript(FormatTouchScript(events));
  ASSERT_EQ(again.size(), 5u);
  EXPECT_EQ(again[2].position, events[2].position);
  EXPECT_EQ(again[4].kind, TouchEvent::Kind::Back);
}

// A recorded run must replay exactly: every position reads back as the same float.
TEST(TouchScriptTest, PositionsReadBackExactly) {
  // Values that a short fixed format would lose: with six decimals 1e-7 prints as 0.000000 and
  // reads back as zero.
  const std::vector<TouchEvent> events = {{3, TouchEvent::Kind::Down, {866.25f, 1269.3334f}},
                                          {4, TouchEvent::Kind::Move, {0.1f, 1919.9999f}},
                                          {5, TouchEvent::Kind::Up, {540, 1e-7f}}};
  auto again = ParseTouchScript(FormatTouchScript(events));
  ASSERT_EQ(again.size(), events.size());
  for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(again[i].position, events[i].position) << i;
}

TEST(TouchScriptTest, MissingFileIsAnError) {
  log::Capture capture;
  EXPECT_FALSE(LoadTouchScript("/nonexistent/script.txt"));
  EXPECT_TRUE(capture.Contains("cannot read touch script"));
}

TEST(TouchScriptTest, ABadScriptOfAnyLengthLogsAFewLinesAndACount) {
  log::Capture capture;
  std::string script;
  for (int i = 0; i < 20000; ++i) script += "not an event\n";
  // A good line after the flood shows that parsing goes on once the log has stopped listing bad
  // lines.
  script += "7 down 1 1\n";
  int errors = 0;
  EXPECT_EQ(ParseTouchScript(script, &errors).size(), 1u);
  EXPECT_EQ(errors, 20000);
  const auto lines = capture.AllLines();
  // One log line for each of the first kListedBadLines bad lines, then one closing line with the
  // total; the error count itself is not capped.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kListedBadLines) + 1) << ::testing::PrintToString(lines);
  EXPECT_NE(lines.front().find("line 1 skipped"), std::string::npos);
  EXPECT_NE(lines.back().find("20000 lines skipped in all"), std::string::npos) << lines.back();
}

// Files a run refuses before its first frame, with an error line and status 1.
class RefusedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("snip-refused-" + std::to_string(::getpid()));
    // Leftovers must go first: mkfifo and create_symlink both fail if the name already exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", dir / "null");
    std::ofstream(dir / "huge");
    // One byte over the limit, the smallest size that must be refused.
    fs::resize_file(dir / "huge", kTouchScriptLimit + 1);  // sparse: no disk space
    log::SetStderr(false);
  }
  void TearDown() override {
    // Undoes the switch made in SetUp, which would otherwise outlast this test.
    log::SetStderr(true);
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(RefusedFilesTest, ScreenshotTargetsAndScriptsThatAreNotPlainFilesEndTheRunAtOnce) {
  struct Case {
    std::optional<std::string> screenshot, replay;
    const char* line;
  };
  // The fifo is listed twice as a screenshot because each case looks for one piece of text: first
  // what failed, then why.
  const Case cases[] = {
      {(dir / "fifo").string(), std::nullopt, "cannot write screenshot"},
      {(dir / "null").string(), std::nullopt, "not a regular file"},
      {(dir / "fifo").string(), std::nullopt, "not a regular file"},
      {std::nullopt, "/dev/zero", "cannot read touch script /dev/zero: not a regular file"},
      {std::nullopt, (dir / "fifo").string(), "not a regular file"},
      {std::nullopt, (dir / "huge").string(), "file too large"},
  };
  for (const Case& c : cases) {
    // Capture and engine are new for each case, so a line logged or a frame counted by an earlier
    // case cannot satisfy this one.
    log::Capture capture;
    Engine engine;
    runtime::InstallStandardSystems(engine);
    runtime::RunOptions run;
    run.frames = 3;
    run.screenshot = c.screenshot;
    run.replay = c.replay;
    EXPECT_EQ(runtime::Run(engine, run), 1) << c.line;
    EXPECT_EQ(engine.frameCount(), 0u) << c.line;
    EXPECT_TRUE(capture.Contains(c.line)) << ::testing::PrintToString(capture.AllLines());
  }
  // symlink_status looks at the entry itself without following it, so a refused target that had
  // been replaced by a picture file would show here. The last check follows through to the device
  // the link points at.
  EXPECT_EQ(fs::symlink_status(dir / "fifo").type(), fs::file_type::fifo);
  EXPECT_EQ(fs::symlink_status(dir / "null").type(), fs::file_type::symlink);
  EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
}

TEST(ReplayTest, ReplayedDragMovesTheDemoFollowerAndTheFrameShowsIt) {
  Engine engine;
  engine.EmplaceSystem<TouchReplay>(
      ParseTouchScript("1 down 540 810\n"
                       "2 move 700 1000\n"
                       "3 move 860 1400\n"
                       "4 up 860 1400\n"));
  runtime::InstallStandardSystems(engine);
  engine.RegisterScene(0, demo::BuildDemoScene);
  engine.LoadSceneNow(0);
  runtime::RunOptions run;
  run.frames = 10;
  std::vector<Vec2> path;
  // Runs after each frame and records where the follower appears on screen, so path[i] belongs to
  // script frame i + 1: path[2] is the move to 860, 1400 in frame 3.
  run.afterFrame = [&](Engine& e) {
    SceneObject* f = e.Find("Follower");
    path.push_back(e.mainCamera().WorldToScreen(f->position()).xy());
  };
  engine.RequestPicture();
  ASSERT_EQ(runtime::Run(engine, run), 0);
  ASSERT_EQ(path.size(), 10u);
  EXPECT_NEAR(path[2].x, 860, 0.5);
  EXPECT_NEAR(path[2].y, 1400, 0.5);
  EXPECT_NEAR(path[9].x, 860, 0.5) << "stays after the finger lifts";

  // Asks for a picture again for the extra step, so the pixel read below comes from a frame drawn
  // with the follower at its final place.
  engine.RequestPicture();
  engine.Step(1 / 60.f);
  Color under = engine.Get<RenderSystem>()->ReadPixel({860, 1400});
  // The tolerance of 0.02 is about five steps of 255, enough for rounding in the colour.
  EXPECT_NEAR(under.r, 60 / 255.f, 0.02);
  EXPECT_NEAR(under.b, 90 / 255.f, 0.02);
}

// A script written for a larger screen, or by hand, may point off this one:
// the finger lands on the nearest edge, as a window's or a browser's does.
TEST(ReplayTest, PositionsOffTheScreenLandOnItsEdge) {
  struct Case {
    const char* line;
    Vec2 fed;
  };
  // Each axis is clamped on its own to 0..1080 and 0..1920, both ends included: -50, 3000 becomes
  // 0, 1920, while 300, 700 passes unchanged. Down, move and up are all covered.
  const Case cases[] = {{"down -50 3000", {0, 1920}},     {"move 2000 -10", {1080, 0}}, {"move 540 -0.5", {540, 0}},
                        {"move 1080 1920", {1080, 1920}}, {"move 300 700", {300, 700}}, {"up 99999 500", {1080, 500}}};
  std::string script;
  // Case i goes to frame i + 1, so the loop below meets exactly one event per step and must go
  // through the cases in the same order.
  for (std::size_t i = 0; i < std::size(cases); ++i) script += std::to_string(i + 1) + " " + cases[i].line + "\n";
  Engine engine;
  engine.EmplaceSystem<TouchReplay>(ParseTouchScript(script));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    engine.Step(1 / 60.f);
    EXPECT_EQ(engine.input().pointerPosition(), c.fed);
  }
}

TEST(DriverTest, InjectsPointerEventsAndFindsObjectsByPath) {
  TestDriver d;
  d.engine().RegisterScene(0, demo::BuildDemoScene);
  d.engine().LoadSceneNow(0);
  // Stops the test here if the follower is missing, because its pointer is dereferenced after the
  // drag.
  ASSERT_NE(d.Find("Canvas/Follower"), nullptr);
  EXPECT_EQ(d.Find("Canvas/Nope"), nullptr);
  d.Drag({540, 810}, {200, 300}, 5);
  Vec2 at = d.engine().mainCamera().WorldToScreen(d.Find("Canvas/Follower")->position()).xy();
  EXPECT_NEAR(at.x, 200, 0.5);
  EXPECT_NEAR(at.y, 300, 0.5);
  Texture frame = d.Capture();
  EXPECT_EQ(frame.width(), 1080);
  EXPECT_EQ(frame.height(), 1920);
  // The picture is read at the very point where the drag ended, so picture and pointer coordinates
  // must agree without scaling or flipping.
  EXPECT_NEAR(frame.GetPixel(200, 300).g, 70 / 255.f, 0.02);
}

}  // namespace
