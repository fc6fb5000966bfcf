// The file test screen through its real scene and buttons: the file beside
// the data directory, its exact bytes, failed reads and writes, quitting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/testing/TestDriver.h"
#include "game/testscreens/FileTestBuilder.h"
#include "game/testscreens/TestIO.h"

using namespace engine;
using game::TestIO;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exact. A file that cannot be opened reads as an empty string.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces any existing content. The temporary stream closes at the end of the statement, so the
// bytes are written before the next button press.
void Spit(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

class TestIOTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::SetStderr(false);
    // The process id and test name keep tests running at the same time out of each other's
    // folders.
    root = fs::temp_directory_path() / ("snip-testio-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    // The data directory is a process-wide setting, so TearDown puts the old one back.
    oldDataDir = files::DataDir();
    files::SetDataDir(root / "data");
    d.engine().RegisterScene(0, [](Engine& e) { game::BuildFileTestScene(e); });
    d.engine().LoadSceneNow(0);
    d.Step();
    io = d.engine().Find("Canvas")->Get<TestIO>();
    ASSERT_TRUE(io && io->ShowText);
  }
  void TearDown() override {
    files::SetDataDir(oldDataDir);
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(root, ec);
    log::SetStderr(true);
  }

  // A real click on one of the screen's buttons.
  void Press(const char* button) {
    SceneObject* o = d.Find(std::string("Canvas/") + button);
    // This assertion returns from Press only; the calling test carries on.
    ASSERT_NE(o, nullptr) << button;
    // Positions count from the screen's centre: a button at (0, 0) is tapped at (540, 960).
    Vec2 at = o->anchoredPosition() + Vec2{540, 960};  // layout to screen at 1080 x 1920
    d.Tap(at);
  }
  const std::string& Shown() const { return io->ShowText->text; }

  TestDriver d;
  TestIO* io = nullptr;
  fs::path root;
  std::string oldDataDir;
};

TEST_F(TestIOTest, WriteThenReadShowsTheTextFromTheFileBesideTheDataDirectory) {
  const fs::path file = root / "dataTest.txt";
  EXPECT_EQ(TestIO::TestFilePath(), file.string()) << "the name is appended without a separator";
  Spit(file, "an older and longer content");  // replaced, not appended to
  Press("WriteBtn");
  // Four characters of three bytes each, 12 bytes in all; a byte-order mark would make it 15.
  EXPECT_EQ(Slurp(file), "\xE6\xB5\x8B\xE8\xAF\x95\xE4\xB8\x80\xE4\xB8\x8B") << "UTF-8, no byte-order mark";
  EXPECT_FALSE(fs::exists(root / "data" / "Test.txt"));
  EXPECT_EQ(Shown(), "") << "writing shows nothing";
  Press("ReadBtn");
  EXPECT_EQ(Shown(), "测试一下");
}

TEST_F(TestIOTest, AFailedReadIsLoggedAndLeavesTheLabel) {
  const fs::path file = root / "dataTest.txt";
  struct Case {
    const char* what;
    void (*prepare)(const fs::path&);
  } const cases[] = {
      {"no file", [](const fs::path&) {}},
      {"a folder in its place", [](const fs::path& f) { fs::create_directory(f); }},
  };
  for (const Case& c : cases) {
    // Clears what the previous case left, be it a file or a folder.
    fs::remove_all(file);
    c.prepare(file);
    // A known text, so that a label cleared by the failed read would show.
    io->ShowText->text = "before";
    log::Capture logged;
    Press("ReadBtn");
    EXPECT_EQ(Shown(), "before") << c.what;
    EXPECT_TRUE(logged.Contains("TestIO: cannot read " + file.string())) << c.what;
  }
}

TEST_F(TestIOTest, AFailedWriteIsLoggedShowsNothingAndLeavesWhatIsThere) {
  const fs::path file = root / "dataTest.txt";
  fs::create_directory(file);  // nothing can be renamed over a folder
  // The file inside would reveal a write that had emptied or replaced the folder.
  Spit(file / "keep", "kept");
  io->ShowText->text = "before";
  log::Capture logged;
  Press("WriteBtn");
  EXPECT_TRUE(logged.Contains("TestIO: cannot write " + file.string()));
  EXPECT_EQ(Shown(), "before");
  EXPECT_EQ(Slurp(file / "keep"), "kept");
  int leftovers = 0;
  // Each entry that is neither the target nor the data directory adds one to the count.
  for (const auto& entry : fs::directory_iterator(root))
    leftovers += entry.path() != file && entry.path() != root / "data";
  EXPECT_EQ(leftovers, 0) << "no temporary file stays behind";
}

TEST_F(TestIOTest, ReadingDropsAByteOrderMarkAndKeepsEverythingElse) {
  // A hex escape takes in every hex digit after it, so the text right after \xBF must not start
  // with 0-9 or a-f; "l" is fine.
  Spit(root / "dataTest.txt", "\xEF\xBB\xBFline one\nline two");
  Press("ReadBtn");
  EXPECT_EQ(Shown(), "line one\nline two");
}

TEST_F(TestIOTest, TheQuitButtonEndsTheProgram) {
  // Checked first, so that the request seen below must come from the button.
  EXPECT_FALSE(d.engine().quitRequested());
  Press("QuitBBtn");
  EXPECT_TRUE(d.engine().quitRequested());
}

}  // namespace
