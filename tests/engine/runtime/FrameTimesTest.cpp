// The frame-time profile: its summary, the file a run writes, and the files it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/runtime/FrameTimes.h"
#include "engine/runtime/Runtime.h"

using namespace engine;
using namespace engine::runtime;
namespace fs = std::filesystem;

namespace {

TEST(FrameTimesTest, SummaryFindsMedianP99AndTheWorstFrame) {
  struct Case {
    const char* name;
    std::vector<double> ms;
    std::uint64_t first;
    double median, p99, worst;
    std::uint64_t worstFrame;
  };
  std::vector<double> hundred(100, 2.0);
  hundred[37] = 50;  // one spike in a hundred is the 1 % the 99th percentile leaves out
  std::vector<double> twoHundred(200, 1.0);
  twoHundred[5] = 9;
  twoHundred[150] = 8;
  twoHundred[151] = 7;  // three spikes in two hundred: the 99th percentile is the smallest of them
  const Case cases[] = {
      {"none", {}, 0, 0, 0, 0, 0},
      {"one", {4.5}, 7, 4.5, 4.5, 4.5, 7},
      {"odd count", {3, 1, 2}, 0, 2, 3, 3, 0},
      {"even count", {1, 4, 2, 3}, 10, 2.5, 4, 4, 11},
      {"first of equal worst", {1, 5, 5}, 0, 5, 5, 5, 1},
      {"one spike in a hundred", hundred, 1, 2, 2, 50, 38},
      {"three spikes in two hundred", twoHundred, 0, 1, 7, 9, 5},
  };
  for (const Case& c : cases) {
    FrameTimeSummary s = Summarize(c.ms, c.first);
    EXPECT_EQ(s.frames, c.ms.size()) << c.name;
    EXPECT_DOUBLE_EQ(s.median, c.median) << c.name;
    EXPECT_DOUBLE_EQ(s.p99, c.p99) << c.name;
    EXPECT_DOUBLE_EQ(s.worst, c.worst) << c.name;
    EXPECT_EQ(s.worstFrame, c.worstFrame) << c.name;
  }
}

class FrameTimesFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("snip-frame-times-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

// A headless run writes one "FRAME MS" line a frame, numbered from 0 as the
// trace numbers frames, replacing an older file, and logs the summary.
TEST_F(FrameTimesFile, RunWritesALineAFrameAndLogsTheSummary) {
  const fs::path file = dir / "times.txt";
  std::ofstream(file) << "an older run's lines, longer than this run's\n" << std::string(4096, 'x') << "\n";
  log::Capture capture;
  Engine engine;
  InstallStandardSystems(engine);
  RunOptions run;
  run.frames = 5;
  run.frameTimes = file.string();
  ASSERT_EQ(runtime::Run(engine, run), 0);

  std::ifstream in(file);
  std::string line;
  const std::regex format(R"((\d+) (\d+\.\d{3}))");
  std::uint64_t expected = 0;
  while (std::getline(in, line)) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, format)) << line;
    EXPECT_EQ(std::stoull(m[1]), expected++);
  }
  EXPECT_EQ(expected, 5u);
  EXPECT_TRUE(capture.Contains("frame times: 5 frames, median ")) << ::testing::PrintToString(capture.AllLines());
}

// What is not a plain file is refused before the first frame, with a line naming it.
TEST_F(FrameTimesFile, RefusesWhatIsNotAPlainFile) {
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_symlink(dir / "target", dir / "link");
  fs::create_directories(dir / "folder");
  for (const fs::path& path : {dir / "fifo", dir / "link", dir / "folder", dir / "missing" / "times.txt"}) {
    log::Capture capture;
    Engine engine;
    InstallStandardSystems(engine);
    RunOptions run;
    run.frames = 3;
    run.frameTimes = path.string();
    EXPECT_EQ(runtime::Run(engine, run), 1) << path;
    EXPECT_EQ(engine.frameCount(), 0u) << path;
    EXPECT_TRUE(capture.Contains("--frame-times")) << ::testing::PrintToString(capture.AllLines());
  }
  EXPECT_FALSE(fs::exists(dir / "target")) << "nothing is created through the link";
}

}  // namespace
