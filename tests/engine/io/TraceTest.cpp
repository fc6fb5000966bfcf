// The event trace: line format, appending, refusing what is not a plain file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

TEST_F(TraceTest, ReopeningAppends) {
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(trace::Open((dir / "t.jsonl").string(), [] { return 1; }));
    trace::Emit("run", {{"n", run}});
    trace::Close();
  }
  EXPECT_EQ(ReadLines(dir / "t.jsonl").size(), 2u);
}

TEST_F(TraceTest, RefusesLinksAndFoldersWithALogLine) {
  // The victim is never created, so the link dangles; an open that followed it and created its
  // target would be caught by the last check.
  fs::create_symlink(dir / "victim", dir / "link");
  fs::create_directories(dir / "folder");
  // Opening a pipe for writing normally blocks until a reader comes, and none does here, so an
  // unguarded open would hang instead of failing.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  for (const char* name : {"link", "folder", "fifo", "missing/t.jsonl"}) {
    log::Capture capture;
    EXPECT_FALSE(trace::Open((dir / name).string(), [] { return 0; })) << name;
    EXPECT_FALSE(trace::Enabled());
    EXPECT_TRUE(capture.Contains("trace: ")) << name;
  }
  EXPECT_FALSE(fs::exists(dir / "victim"));
}

}  // namespace
