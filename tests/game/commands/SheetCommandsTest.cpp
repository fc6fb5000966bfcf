#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "game/commands/ContactSheetCommand.h"
#include "game/commands/MockupsCommand.h"
#include "tests/game/scenes/TestFiles.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using testing::PngSize;
using testing::ReadPngSize;
using testing::TempDir;

const std::string kAssets = SNIP_TEST_ASSET_DIR;

TEST(ArtSheets, MockupsWriteTheFourMainScreens) {
  TempDir dir("snip-mockups");
  const std::string out = (dir.path() / "new").string();  // made by the command
  ASSERT_EQ(RunMockupsCommand({.outDir = out, .assets = kAssets}), 0);
  for (const char* name : {"mockup-play.png", "mockup-win.png", "mockup-shop.png", "mockup-collection.png"})
    EXPECT_EQ(ReadPngSize(out + "/" + name), (PngSize{1080, 1920})) << name;
}

TEST(ArtSheets, ContactSheetPagesAreNumberedAndOfTheScreenSize) {
  TempDir dir("snip-sheet");
  ASSERT_EQ(RunContactSheetCommand({.out = dir.File("art.png"), .assets = kAssets, .screen = {1080, 1920}}), 0);
  int pages = 0;
  while (fs::exists(dir.File("art-" + std::to_string(pages + 1) + ".png"))) ++pages;
  // Two hundred sprites at five a row need several pages, and every file is a page.
  EXPECT_GE(pages, 4);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), pages);
  for (int n = 1; n <= pages; ++n)
    EXPECT_EQ(ReadPngSize(dir.File("art-" + std::to_string(n) + ".png")), (PngSize{1080, 1920})) << n;
}

// Missing art fails the run (exit code 1) and writes nothing; the bad
// command lines are in tests/app.
TEST(ArtSheets, MissingArtFailsTheRunAndWritesNothing) {
  TempDir dir("snip-bad-run");
  engine::log::SetStderr(false);
  EXPECT_EQ(RunMockupsCommand({.outDir = dir.path().string(), .assets = "/nonexistent"}), 1);
  EXPECT_EQ(RunContactSheetCommand({.out = dir.File("s.png"), .assets = "/nonexistent"}), 1);
  engine::log::SetStderr(true);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
}  // namespace game
