// The event trace: line format, appending, refusing what is not a plain file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "engine/io/Trace.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> ReadLines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class TraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folder. Tests
    // within one process share the path, so it has to be removed after each of them.
    dir = fs::temp_directory_path() / ("snip-trace-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    // The open trace is not part of the fixture, so a test that stops early at a failed ASSERT
    // would otherwise leave it open for the next one.
    trace::Close();
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(TraceTest, LinesStartWithFrameAndEventThenKeepTheFieldOrder) {
  std::uint64_t frame = 0;
  // The frame is captured by reference and asked for again as lines are written, so setting it to
  // 7 changes the later lines without reopening.
  ASSERT_TRUE(trace::Open((dir / "t.jsonl").string(), [&] { return frame; }));
  trace::Emit("cut", {{"hair", "true"}, {"width", 420.5}});
  frame = 7;
  trace::Emit("result", {{"win", false}, {"width", 0}});
  trace::Emit("plain");
  trace::Close();
  EXPECT_FALSE(trace::Enabled());
  trace::Emit("after-close");  // does nothing
  EXPECT_EQ(ReadLines(dir / "t.jsonl"),
            (std::vector<std::string>{R"({"frame":0,"event":"cut","hair":"true","width":420.5})",
                                      R"({"frame":7,"event":"result","win":false,"width":0})",
                                      R"({"frame":7,"event":"plain"})"}));
}

// A test in another process polls the file for an announced moment while the
// program runs: the line, and every line before it, is there before Close.
TEST_F(TraceTest, AnAnnouncedLineIsOnDiskAtOnceWithTheLinesBeforeIt) {
  const fs::path path = dir / "t.jsonl";
  ASSERT_TRUE(trace::Open(path.string(), [] { return 3; }));
  trace::Emit("cut", {{"n", 1}});
  trace::Announce("live", {{"panel", "win"}});
  EXPECT_EQ(ReadLines(path), (std::vector<std::string>{R"({"frame":3,"event":"cut","n":1})",
                                                       R"({"frame":3,"event":"live","panel":"win"})"}));
  trace::Emit("cut", {{"n", 2}});
  EXPECT_EQ(ReadLines(path).size(), 2u) << "plain lines stay buffered until the buffer fills";
  EXPECT_TRUE(trace::Close());
  EXPECT_EQ(ReadLines(path).size(), 3u);
}

TEST_F(TraceTest, ReopeningAppends) {
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(trace::Open((dir / "t.jsonl").string(), [] { return 1; }));
    trace::Emit("run", {{"n", run}});
    trace::Close();
  }
  EXPECT_EQ(ReadLines(dir / "t.jsonl").size(), 2u);
}

TEST_F(TraceTest, RefusesLinksToNothingAndFoldersWithALogLine) {
  fs::create_symlink(dir / "victim", dir / "link");
  fs::create_symlink("/dev/null", dir / "device-link");
  fs::create_directories(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  for (const char* name : {"link", "device-link", "folder", "fifo", "missing/t.jsonl"}) {
    log::Capture capture;
    EXPECT_FALSE(trace::Open((dir / name).string(), [] { return 0; })) << name;
    EXPECT_FALSE(trace::Enabled());
    EXPECT_TRUE(capture.Contains("trace: ")) << name;
  }
  EXPECT_FALSE(fs::exists(dir / "victim"));
}

// The same policy as a screenshot's or a recorded script's: a link to a
// regular file is written through, and stays a link.
TEST_F(TraceTest, ALinkToARegularFileIsWrittenThrough) {
  std::ofstream(dir / "real.jsonl") << "{\"frame\":0,\"event\":\"before\"}\n";
  fs::create_symlink(dir / "real.jsonl", dir / "link.jsonl");
  ASSERT_TRUE(trace::Open((dir / "link.jsonl").string(), [] { return 3; }));
  trace::Emit("through");
  EXPECT_TRUE(trace::Close());
  EXPECT_EQ(ReadLines(dir / "real.jsonl"),
            (std::vector<std::string>{R"({"frame":0,"event":"before"})", R"({"frame":3,"event":"through"})"}));
  EXPECT_TRUE(fs::is_symlink(dir / "link.jsonl"));
}

// A disk that fills up (here a file size limit, which fails writes the same
// way) loses lines: Close says so, and one error line names the file.
TEST_F(TraceTest, AWriteThatFailsIsAnErrorAndCloseReportsIt) {
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  const std::string path = (dir / "t.jsonl").string();
  log::Capture capture;
  ASSERT_TRUE(trace::Open(path, [] { return 0; }));
  struct rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  for (int i = 0; i < 2000; ++i) trace::Emit("cut", {{"n", i}});
  const bool closed = trace::Close();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(closed);
  std::size_t errors = 0;
  for (const std::string& line : capture.AllLines()) errors += line.find("trace: cannot write " + path) == 0;
  EXPECT_EQ(errors, 1u);
  EXPECT_LE(fs::file_size(path), 4096u);

  // The next trace starts clean.
  ASSERT_TRUE(trace::Open((dir / "next.jsonl").string(), [] { return 0; }));
  trace::Emit("fine");
  EXPECT_TRUE(trace::Close());
}

}  // namespace
