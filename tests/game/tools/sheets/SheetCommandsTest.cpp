/*
 * Runs the two sheet commands in-process through the argc/argv entry they take from a command
 * line, then judges them by their exit code and by the files they leave. Successful runs read back
 * the size of each PNG they expect. The parameterized bad runs expect 2 for a command line that
 * cannot be used and 1 for an assets directory that does not exist, and look for an empty
 * temporary directory afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "game/tools/sheets/ContactSheetCommand.h"
#include "game/tools/sheets/MockupsCommand.h"
#include "tests/game/scenes/TestFiles.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using testing::PngSize;
using testing::ReadPngSize;
using testing::TempDir;

const std::string kAssets = SNIP_TEST_ASSET_DIR;

// Runs a command on a command line like main() gets it.
int RunCommand(int (*command)(int, char**), std::vector<std::string> args) {
  // The program name takes argv[0], so the command finds its own name at argv[1] and its options
  // after that.
  args.insert(args.begin(), "snip-salon");
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so they are collected only after the insert, which
  // may move those strings. Taking args by value keeps them alive and writable for the whole call.
  for (std::string& a : args) argv.push_back(a.data());
  return command(static_cast<int>(argv.size()), argv.data());
}

TEST(ArtSheets, MockupsWriteTheFourMainScreens) {
  TempDir dir("snip-mockups");
  const std::string out = (dir.path() / "new").string();  // made by the command
  ASSERT_EQ(RunCommand(RunMockupsCommand, {"mockups", "--out-dir", out, "--assets", kAssets}), 0);
  for (const char* name : {"mockup-play.png", "mockup-win.png", "mockup-shop.png", "mockup-collection.png"})
    EXPECT_EQ(ReadPngSize(out + "/" + name), (PngSize{1080, 1920})) << name;
}

TEST(ArtSheets, ContactSheetPagesAreNumberedAndOfTheScreenSize) {
  TempDir dir("snip-sheet");
  ASSERT_EQ(RunCommand(RunContactSheetCommand,
                       {"contact-sheet", "--out", dir.File("art.png"), "--screen", "1080x1920", "--assets", kAssets}),
            0);
  int pages = 0;
  while (fs::exists(dir.File("art-" + std::to_string(pages + 1) + ".png"))) ++pages;
  // Two hundred sprites at five a row need several pages, and every file is a page.
  EXPECT_GE(pages, 4);
  // The count above stops at the first missing number, so a gap in the numbering or a stray file
  // makes the directory hold more entries than pages.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), pages);
  for (int n = 1; n <= pages; ++n)
    EXPECT_EQ(ReadPngSize(dir.File("art-" + std::to_string(n) + ".png")), (PngSize{1080, 1920})) << n;
}

struct BadRun {
  const char* name;
  int (*command)(int, char**);
  std::vector<std::string> args;
  int exitCode;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const BadRun& c, std::ostream* os) { *os << c.name; }

class ArtSheetsBadRuns : public ::testing::TestWithParam<BadRun> {};

TEST_P(ArtSheetsBadRuns, FailWithTheirExitCode) {
  const BadRun& c = GetParam();
  TempDir dir("snip-bad-run");
  std::vector<std::string> args = c.args;
  // The table of cases exists before any temporary directory does, so an argument equal to DIR is
  // swapped for this run's path, in a copy because the parameter is const.
  for (std::string& a : args)
    if (a == "DIR") a = dir.path().string();
  engine::log::SetStderr(false);
  // An EXPECT, not an ASSERT: a wrong code must not leave the test before the log's stderr output
  // is switched on again.
  EXPECT_EQ(RunCommand(c.command, args), c.exitCode);
  engine::log::SetStderr(true);
  EXPECT_TRUE(fs::is_empty(dir.path())) << "a failed run writes nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArtSheetsBadRuns,
    ::testing::Values(
        BadRun{"UnknownOption", RunMockupsCommand, {"mockups", "--out", "DIR"}, 2},
        BadRun{"MissingValue", RunMockupsCommand, {"mockups", "--out-dir"}, 2},
        BadRun{"BadScreen", RunContactSheetCommand, {"contact-sheet", "--screen", "1080x"}, 2},
        BadRun{"TinyScreen", RunContactSheetCommand, {"contact-sheet", "--screen", "100x100"}, 2},
        BadRun{"NoArtMockups", RunMockupsCommand, {"mockups", "--out-dir", "DIR", "--assets", "/nonexistent"}, 1},
        BadRun{"NoArtSheet",
               RunContactSheetCommand,
               {"contact-sheet", "--out", "DIR/s.png", "--assets", "/nonexistent"},
               1}),
    [](const ::testing::TestParamInfo<BadRun>& param) { return param.param.name; });

}  // namespace
}  // namespace game
