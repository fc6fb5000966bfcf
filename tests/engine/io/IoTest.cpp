// Files, the log and the random source.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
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

// Exercises file writes and reads, the log file and the random source, the first two against the
// real file system. The fixture gives a test a folder path made from the process id and the test's
// name and wipes it before and after; it does not create the folder, so tests that need one do
// that first. Results are judged by content, by error code and often by counting directory
// entries, which reveals a stray temporary. Log settings are shared by the whole process, so the
// log tests detach the file and turn stderr output back on when done.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("snip-io-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a folder from a run that was cut short could still be there.
    fs::remove_all(dir);
  }
  void TearDown() override {
    // The overload with an error code does not throw, so a failed clean-up cannot fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

TEST_F(FilesTest, DataDirIsCreatedAndHasNoTrailingSeparator) {
  // Appending an empty component gives the path a trailing separator, which DataDir() must not
  // hand back.
  files::SetDataDir(dir / "nested" / "");
  EXPECT_TRUE(fs::is_directory(dir / "nested"));
  EXPECT_EQ(files::DataDir(), (dir / "nested").string());
}

TEST_F(FilesTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
  fs::create_directories(dir);
  std::string path = (dir / "save.bin").string();
  std::error_code ec;
  ASSERT_TRUE(files::WriteAtomic(path, std::string_view("first"), ec));
  // The first write created the file; this one takes the path where a target already exists.
  ASSERT_TRUE(files::WriteAtomic(path, std::string_view("second, longer"), ec));
  auto bytes = files::ReadAll(path, ec);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "second, longer");
  // One entry means that only save.bin is there.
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
  // Only the soft limit drops; the hard limit stays, so the old value can be put back without
  // privileges.
  tiny.rlim_cur = 16;
  ::setrlimit(RLIMIT_FSIZE, &tiny);
  // 4096 bytes against a limit of 16, so the failure comes after the write has begun. The limit is
  // lifted again before any check, since it holds for the whole process.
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

TEST_F(FilesTest, LeftoverTemporariesOfEndedWritersAreRemovedForOurTargetsOnly) {
  fs::create_directories(dir);
  // Makes a process id that belongs to no running process: the child exits at once and is reaped.
  pid_t ended = ::fork();
  ASSERT_GE(ended, 0);
  // Leaves without running the parent's exit handlers or flushing its copied buffers a second
  // time.
  if (ended == 0) ::_exit(0);
  // Needed because an unreaped child still holds its id and would count as existing.
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const std::string endedPid = std::to_string(ended);
  // Names that must go: one of our targets, the marker, the id of an ended process, and either six
  // random characters or nothing more.
  const std::set<std::string> gone = {
      "playerInfo.bin.tmp-" + endedPid + "-k2Q8xZ", "1.png.tmp-" + endedPid + "-000000",
      "1.png.tmp-" + endedPid,  // the form earlier versions wrote
  };
  const std::set<std::string> kept = {
      "playerInfo.bin",
      "playerInfo.bin.tmp-" + std::to_string(::getpid()) + "-aB3dE9",  // this process may be writing it
      "3.png.tmp-" + std::to_string(::getppid()) + "-Zz09aa",          // so may a process that still runs
      "notes.tmp-" + endedPid + "-abcdef",                             // a target that is not ours
      "thesis.docx.tmp-20231223",
      "playerInfo.bin.tmp-" + endedPid + "-abc",      // not six random characters
      "playerInfo.bin.tmp-" + endedPid + "-abc.def",  // nor these
      "playerInfo.bin.tmp-x" + endedPid,
      ".tmp-1",
  };
  for (const auto& name : kept) std::ofstream(dir / name) << "x";
  for (const auto& name : gone) std::ofstream(dir / name) << "x";
  // Receives the target's name, the part before the temporary marker, so "notes" is turned down.
  auto ours = [](std::string_view name) { return name == "playerInfo.bin" || name == "1.png" || name == "3.png"; };

  log::Capture logs;
  EXPECT_EQ(files::RemoveLeftoverTemporaries(dir.string(), ours), 3);
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left.insert(e.path().filename().string());
  EXPECT_EQ(left, kept);
  for (const auto& name : gone) EXPECT_TRUE(logs.Contains("removed " + (dir / name).string())) << name;
  // A missing folder counts as nothing to remove, not as an error.
  EXPECT_EQ(files::RemoveLeftoverTemporaries((dir / "missing").string(), ours), 0);
}

TEST_F(FilesTest, ALinkPlantedAtAGuessableTemporaryNameRedirectsNothing) {
  fs::create_directories(dir);
  const fs::path victim = dir / "victim";
  std::ofstream(victim) << "precious";
  // The names earlier versions used: the target's name and the process id.
  fs::create_symlink(victim, dir / ("save.bin.tmp-" + std::to_string(::getpid())));
  // Here the place of the random characters holds six literal X, so a name template used unfilled
  // would run into this link.
  fs::create_symlink(victim, dir / ("save.bin.tmp-" + std::to_string(::getpid()) + "-XXXXXX"));
  std::error_code ec;
  ASSERT_TRUE(files::WriteAtomic((dir / "save.bin").string(), std::string_view("new"), ec)) << ec.message();
  auto victimBytes = files::ReadAll(victim.string(), ec);
  ASSERT_TRUE(victimBytes);
  EXPECT_EQ(std::string(victimBytes->begin(), victimBytes->end()), "precious");
  // symlink_status does not follow links, so this shows that save.bin itself is a plain file and
  // not one of the planted links moved into place.
  EXPECT_EQ(fs::symlink_status(dir / "save.bin").type(), fs::file_type::regular);
  auto saved = files::ReadAll((dir / "save.bin").string(), ec);
  ASSERT_TRUE(saved);
  EXPECT_EQ(std::string(saved->begin(), saved->end()), "new");
  // The victim, the two links and save.bin.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 4) << "no temporary left";
}

TEST_F(FilesTest, AtomicWriteThroughASymlinkReplacesItsTargetInTheTargetsFolder) {
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  const fs::path real = dir / "a" / "real.png";
  std::ofstream(real) << "old";
  // Mode 0640 differs from that of a typical private temporary, so the check below notices if the
  // new file fails to take it over.
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The relative target is resolved from the link's folder b, not from the working directory.
  fs::create_symlink("../a/real.png", dir / "b" / "link.png");
  std::error_code ec;
  ASSERT_TRUE(files::WriteAtomic((dir / "b" / "link.png").string(), std::string_view("new"), ec)) << ec.message();
  EXPECT_EQ(fs::symlink_status(dir / "b" / "link.png").type(), fs::file_type::symlink);
  auto bytes = files::ReadAll(real.string(), ec);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "new");
  EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
      << "the file keeps its permissions";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "a"), fs::directory_iterator()), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "b"), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, WritesAndReadsRefuseWhatIsNotARegularFileAndLeaveItAlone) {
  fs::create_directories(dir / "folder");
  // Opening a FIFO can block until the other end is opened, so a read or write that failed to
  // check the type first could hang here.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_symlink(dir / "folder", dir / "link-to-folder");
  fs::create_symlink(dir / "fifo", dir / "link-to-fifo");
  fs::create_symlink(dir / "missing", dir / "dangling");
  fs::create_symlink("/dev/null", dir / "link-to-null");
  struct Case {
    fs::path path;
    fs::file_type type;
  };
  // The type is that of the path itself, links not followed, so a link replaced by a regular file
  // would be caught.
  const Case cases[] = {
      {dir / "fifo", fs::file_type::fifo},
      {dir / "folder", fs::file_type::directory},
      {dir / "link-to-folder", fs::file_type::symlink},
      {dir / "link-to-fifo", fs::file_type::symlink},
      {dir / "dangling", fs::file_type::symlink},
      {dir / "link-to-null", fs::file_type::symlink},
  };
  auto names = [&] {
    std::set<std::string> n;
    for (const auto& e : fs::directory_iterator(dir)) n.insert(e.path().filename().string());
    return n;
  };
  const std::set<std::string> before = names();
  for (const Case& c : cases) {
    std::error_code ec;
    EXPECT_FALSE(files::CanReplace(c.path.string(), ec)) << c.path;
    EXPECT_EQ(ec, files::FileError::NotRegularFile) << c.path;
    // Cleared so that the next check cannot pass on the value left by CanReplace.
    ec.clear();
    EXPECT_FALSE(files::WriteAtomic(c.path.string(), std::string_view("x"), ec)) << c.path;
    EXPECT_EQ(ec, files::FileError::NotRegularFile) << c.path << ": " << ec.message();
    EXPECT_EQ(fs::symlink_status(c.path).type(), c.type) << c.path;
    if (c.path.filename() != "dangling") {  // a dangling link cannot be read
      EXPECT_FALSE(files::ReadAll(c.path.string(), ec)) << c.path;
      EXPECT_EQ(ec, files::FileError::NotRegularFile) << c.path;
    }
  }
  // Compares the names after all cases, which would also expose a temporary or a file created
  // through the dangling link.
  EXPECT_EQ(names(), before) << "nothing created or replaced";
  EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
  std::error_code ec;
  // Reading this device never reaches an end, so the refusal has to come from its type and not
  // from its size.
  EXPECT_FALSE(files::ReadAll("/dev/zero", ec));
  EXPECT_EQ(ec, files::FileError::NotRegularFile);
  EXPECT_NE(ec.message().find("not a regular file"), std::string::npos);
}

TEST_F(FilesTest, ReadsStopAtTheirLimit) {
  fs::create_directories(dir);
  std::ofstream(dir / "ten") << "0123456789";
  fs::resize_file(dir / "ten", 10);
  std::ofstream(dir / "sparse");
  fs::resize_file(dir / "sparse", files::kReadLimit + 1);  // takes no disk space
  std::error_code ec;
  // The limit is inclusive: ten bytes pass with a limit of 10 and fail with 9.
  EXPECT_TRUE(files::ReadAll((dir / "ten").string(), ec, 10));
  EXPECT_FALSE(files::ReadAll((dir / "ten").string(), ec, 9));
  EXPECT_EQ(ec, files::FileError::TooLarge);
  // With no limit given, kReadLimit applies, and the file is one byte over it.
  EXPECT_FALSE(files::ReadAll((dir / "sparse").string(), ec));
  EXPECT_EQ(ec, files::FileError::TooLarge);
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
    // Lines() leaves out the warning, while AllLines() counts both.
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{"执行回调abc"});
    EXPECT_EQ(capture.AllLines().size(), 2u);
  }
  log::SetFile("");
  std::ifstream in(file);
  // The extra parentheses keep this from being parsed as a function declaration.
  std::string all((std::istreambuf_iterator<char>(in)), {});
  // In the file a line starts with a letter for its level; the captured text above has none.
  EXPECT_NE(all.find("I 执行回调abc"), std::string::npos);
  EXPECT_NE(all.find("W careful"), std::string::npos);
  fs::remove(file);
}

// Returns the whole file as text, or an empty string if it cannot be opened.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A phone ends an app by killing it: every line logged before the kill,
// Info and Warn included, is in the file.
TEST_F(FilesTest, LogLinesSurviveAKill) {
  fs::create_directories(dir);
  const fs::path file = dir / "snip-salon.log";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child ends by SIGKILL, which cannot be caught, so no destructor or exit handler flushes
  // anything. A line still in a buffer of the process would be lost.
  if (child == 0) {
    log::SetStderr(false);
    log::SetFile(file.string());
    log::Info("kept");
    log::Warn("kept too");
    ::kill(::getpid(), SIGKILL);
    ::_exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Confirms that the child died by the signal and not by a normal exit, which could have flushed
  // the log.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(ReadText(file), "I kept\nW kept too\n");
}

TEST_F(FilesTest, LogFileIsCappedAndKeepsOnePreviousFile) {
  fs::create_directories(dir);
  const fs::path file = dir / "snip-salon.log";
  const fs::path previous = dir / "snip-salon.log.1";
  std::ofstream(previous) << "the run before last\n";
  log::SetStderr(false);
  log::SetFile(file.string(), 1000);
  // Each line takes about 50 bytes, so 500 of them come to some 25 KB and the 1000-byte cap is
  // reached many times over.
  for (int i = 0; i < 500; ++i) log::Info("line " + std::to_string(i) + std::string(40, '.'));
  log::SetFile("");
  EXPECT_LE(fs::file_size(file), 1000u);
  EXPECT_LE(fs::file_size(previous), 1000u);
  // The newest line is in the current file, while the oldest has been dropped.
  EXPECT_NE(ReadText(file).find("line 499."), std::string::npos);
  EXPECT_EQ(ReadText(file).find("line 0."), std::string::npos);
  // The old previous file was replaced rather than numbered onwards, so two files remain.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);

  // A run that starts with a full file moves it aside first.
  std::ofstream(file, std::ios::trunc) << std::string(1000, 'x') << '\n';
  log::SetFile(file.string(), 1000);
  log::Error("new run");
  log::SetFile("");
  EXPECT_EQ(ReadText(file), "E new run\n");
  // The full file was moved whole, untrimmed, in place of the earlier previous file.
  EXPECT_EQ(fs::file_size(previous), 1001u);
  log::SetStderr(true);
}

TEST_F(FilesTest, LogFileIsNeverALinkOrASpecialFile) {
  fs::create_directories(dir);
  const fs::path victim = dir / "victim";
  std::ofstream(victim) << "precious";
  fs::create_symlink(victim, dir / "link.log");
  ASSERT_EQ(::mkfifo((dir / "fifo.log").c_str(), 0600), 0);
  fs::create_directories(dir / "folder.log");
  log::SetStderr(false);
  // For each of these the log must neither write through the path nor replace what is there; the
  // checks after the loop look at both.
  for (const char* name : {"link.log", "fifo.log", "folder.log"}) {
    log::SetFile((dir / name).string());  // must not wait for a reader of the FIFO
    log::Error("not here");
    log::SetFile("");
  }
  log::SetStderr(true);
  EXPECT_EQ(ReadText(victim), "precious");
  EXPECT_EQ(fs::symlink_status(dir / "link.log").type(), fs::file_type::symlink);
  EXPECT_EQ(fs::symlink_status(dir / "fifo.log").type(), fs::file_type::fifo);
  EXPECT_EQ(fs::symlink_status(dir / "folder.log").type(), fs::file_type::directory);
}

TEST(RandomTest, IntegersExcludeTheUpperBoundFloatsIncludeBothEnds) {
  Random r(7);
  std::set<int> seen;
  // With 14 possible values, 2000 draws make a missing one vanishingly unlikely, and the fixed
  // seed makes the outcome repeatable.
  for (int i = 0; i < 2000; ++i) {
    int v = r.Range(1, 15);
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 15);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 14u) << "every value of [1, 15) turns up";
  EXPECT_EQ(r.Range(5, 5), 5);
  // An empty or reversed range gives the first argument back.
  EXPECT_EQ(r.Range(5, 2), 5);
  float lo = 1, hi = 0;
  // 100000 draws over a width of 4 lie about 0.00004 apart on average, so coming within 0.01 of
  // both ends is expected.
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
  // A different seed must lead elsewhere; 20 equal draws out of 1000 values would not happen by
  // chance.
  EXPECT_NE(va, vc);
}

}  // namespace
