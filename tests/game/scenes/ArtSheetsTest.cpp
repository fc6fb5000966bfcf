#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/io/Assets.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Runtime.h"
#include "game/scenes/ArtSheets.h"
#include "game/scenes/Scenes.h"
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
  args.insert(args.begin(), "snip-salon");
  std::vector<char*> argv;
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

void PrintTo(const BadRun& c, std::ostream* os) { *os << c.name; }

class ArtSheetsBadRuns : public ::testing::TestWithParam<BadRun> {};

TEST_P(ArtSheetsBadRuns, FailWithTheirExitCode) {
  const BadRun& c = GetParam();
  TempDir dir("snip-bad-run");
  std::vector<std::string> args = c.args;
  for (std::string& a : args)
    if (a == "DIR") a = dir.path().string();
  engine::log::SetStderr(false);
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

// Lettering in SVG depends on the fonts of the machine that renders it, so
// every title is an engine label and the art has none.
TEST(ArtSheets, TheArtHasNoSvgText) {
  int svgs = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(SNIP_TEST_ASSET_SOURCE_DIR) / "art")) {
    if (entry.path().extension() != ".svg") continue;
    ++svgs;
    std::ifstream in(entry.path());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("<text"), std::string::npos) << entry.path();
  }
  EXPECT_GT(svgs, 200);
}

// The start-up screen shows the title in white letters outlined in the
// layout's text colour, in the band the layout gives it.
TEST(ArtSheets, StartupScreenDrawsItsTitle) {
  TempDir data("snip-startup");
  engine::files::SetDataDir(data.path());
  engine::assets::SetRoot(kAssets);
  engine::Engine e(engine::EngineConfig{.screenSize = {1080, 1920}, .headless = true});
  engine::runtime::InstallStandardSystems(e);
  RegisterScenes(e);
  e.LoadSceneNow(0);
  e.RequestPicture();
  e.Step(1.0f / 60.0f);
  auto* render = e.Get<engine::RenderSystem>();
  auto near = [](engine::Color a, engine::Color b) {
    return std::fabs(a.r - b.r) < 0.04f && std::fabs(a.g - b.g) < 0.04f && std::fabs(a.b - b.b) < 0.04f;
  };
  const engine::Color outline = engine::Color::Bytes(0x55, 0x3A, 0x5C);
  // Counts in the title's band (layout y 480..630) and, for contrast, in a band of sky above it.
  auto count = [&](float y0, float y1, engine::Color c) {
    int n = 0;
    for (float y = y0; y < y1; y += 3)
      for (float x = 120; x < 960; x += 3) n += near(render->ReadPixel({x, y}), c);
    return n;
  };
  EXPECT_GT(count(480, 630, engine::Color::White()), 2000);
  EXPECT_GT(count(480, 630, outline), 1000);
  EXPECT_EQ(count(1500, 1650, outline), 0);
}

}  // namespace
}  // namespace game
