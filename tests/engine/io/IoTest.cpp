// Files, the log and the random source.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Random.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("snip-io-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

TEST_F(FilesTest, DataDirIsCreatedAndHasNoTrailingSeparator) {
  files::SetDataDir(dir / "nested" / "");
  EXPECT_TRUE(fs::is_directory(dir / "nested"));
  EXPECT_EQ(files::DataDir(), (dir / "nested").string());
}

TEST_F(FilesTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
  fs::create_directories(dir);
  std::string path = (dir / "save.bin").string();
  std::error_code ec;
  ASSERT_TRUE(files::WriteAtomic(path, std::string_view("first"), ec));
  ASSERT_TRUE(files::WriteAtomic(path, std::string_view("second, longer"), ec));
  auto bytes = files::ReadAll(path, ec);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "second, longer");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, FailedWriteKeepsTheOldFileAndRemovesTheTemporary) {
  fs::create_directories(dir);
  std::string path = (dir / "save.bin").string();
  std::error_code ec;
  ASSERT_TRUE(files::WriteAtomic(path, std::string_view("kept"), ec));
  // A file-size limit makes the write fail midway, as a full disk would (root included).
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit tiny = old;
  tiny.rlim_cur = 16;
  ::setrlimit(RLIMIT_FSIZE, &tiny);
  bool wrote = files::WriteAtomic(path, std::string(4096, 'x'), ec);
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(wrote);
  EXPECT_TRUE(ec);
  auto bytes = files::ReadAll(path, ec);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "kept");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "temporary removed";
}

TEST_F(FilesTest, WriteIntoAMissingFolderFailsCleanly) {
  std::error_code ec;
  EXPECT_FALSE(files::WriteAtomic((dir / "no" / "such" / "file").string(), std::string_view("x"), ec));
  EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
}

TEST_F(FilesTest, LeftoverTemporariesOfEndedWritersAreRemoved) {
  fs::create_directories(dir);
  pid_t ended = ::fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const std::string gone = "playerInfo.bin.tmp-" + std::to_string(ended);
  const std::set<std::string> kept = {
      "playerInfo.bin",
      "playerInfo.bin.tmp-" + std::to_string(::getpid()),  // this process may be writing it
      "3.png.tmp-" + std::to_string(::getppid()),          // so may a process that still runs
      "notes.tmp-abc",
      ".tmp-1",
  };
  for (const auto& name : kept) std::ofstream(dir / name) << "x";
  std::ofstream(dir / gone) << "x";
  std::ofstream(dir / ("1.png.tmp-" + std::to_string(ended))) << "x";

  log::Capture logs;
  EXPECT_EQ(files::RemoveLeftoverTemporaries(dir.string()), 2);
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left.insert(e.path().filename().string());
  EXPECT_EQ(left, kept);
  EXPECT_TRUE(logs.Contains(gone));
  EXPECT_EQ(files::RemoveLeftoverTemporaries((dir / "missing").string()), 0);
}

TEST_F(FilesTest, ReadingAMissingFileSaysSo) {
  std::error_code ec;
  EXPECT_FALSE(files::ReadAll((dir / "missing").string(), ec));
  EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
  EXPECT_FALSE(files::Exists((dir / "missing").string()));
}

TEST(LogTest, LinesReachTheFileAndCaptures) {
  fs::path file = fs::temp_directory_path() / ("snip-log-" + std::to_string(::getpid()));
  fs::remove(file);
  log::SetFile(file.string());
  {
    log::Capture capture;
    log::Info("执行回调abc");
    log::Warn("careful");
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{"执行回调abc"});
    EXPECT_EQ(capture.AllLines().size(), 2u);
  }
  log::SetFile("");
  std::ifstream in(file);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(all.find("I 执行回调abc"), std::string::npos);
  EXPECT_NE(all.find("W careful"), std::string::npos);
  fs::remove(file);
}

TEST(RandomTest, IntegersExcludeTheUpperBoundFloatsIncludeBothEnds) {
  Random r(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = r.Range(1, 15);
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 15);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 14u) << "every value of [1, 15) turns up";
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 2), 5);
  float lo = 1, hi = 0;
  for (int i = 0; i < 100000; ++i) {
    float f = r.Range(0.0f, 4.0f);
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 4.0f);
    lo = std::min(lo, f);
    hi = std::max(hi, f);
  }
  EXPECT_LT(lo, 0.01f);
  EXPECT_GT(hi, 3.99f);
}

TEST(RandomTest, TheSeedFixesTheSequence) {
  Random a(42), b(42), c(43);
  std::vector<int> va, vb, vc;
  for (int i = 0; i < 20; ++i) {
    va.push_back(a.Range(0, 1000));
    vb.push_back(b.Range(0, 1000));
    vc.push_back(c.Range(0, 1000));
  }
  EXPECT_EQ(va, vb);
  EXPECT_NE(va, vc);
}

}  // namespace
