// The hair-layout generator: what becomes a dot, where, the capture file and a failed write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

#include "engine/io/Assets.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/platform/png/Png.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Runtime.h"
#include "game/commands/HairLayoutsCommand.h"
#include "game/testscreens/HairLayoutScene.h"

using namespace engine;
using game::GeneratedHair;
namespace fs = std::filesystem;

namespace {

constexpr int kStep = 13;

// Each test runs in a folder of its own: the tool writes "texture" into the working directory.
class HairSetToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = fs::current_path();
    dir = fs::temp_directory_path() / ("snip-hair-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    log::SetStderr(false);
  }
  void TearDown() override {
    fs::current_path(home);
    std::error_code ec;
    fs::remove_all(dir, ec);
    log::SetStderr(true);
  }

  // Runs the tool's scene on a picture until its routine has ended.
  GeneratedHair Run(Engine& e, std::shared_ptr<Texture> picture) {
    e.RegisterScene(0, [&](Engine& en) { game::BuildHairLayoutScene(en, Sprite::Create(picture)); });
    e.LoadSceneNow(0);
    for (int i = 0; i < 5 && (e.frameCount() == 0 || e.RoutineCount() > 0); ++i) e.Step(1 / 60.0f);
    EXPECT_EQ(e.RoutineCount(), 0u);
    return game::CollectHairDots(e);
  }

  fs::path home, dir;
};

std::unique_ptr<Engine> MakeEngine(Vec2 screen, std::uint64_t seed = 7) {
  auto e = std::make_unique<Engine>(EngineConfig{.screenSize = screen, .seed = seed});
  runtime::InstallStandardSystems(*e);
  return e;
}

// The sample point a dot came from: the jitter is below the grid step.
Vec2 SamplePoint(Vec2 dot) { return {std::floor(dot.x / kStep) * kStep, std::floor(dot.y / kStep) * kStep}; }

struct Case {
  Rgba8 colour;
  char kind;  // 't' true hair, 'f' false hair, '-' none
};

TEST_F(HairSetToolsTest, EachColourGivesItsKindOfDot) {
  // The last two: blue short of 1 still allows false hair; light red with one dark channel is neither.
  const std::vector<Case> cases = {
      {{255, 255, 255, 255}, 't'}, {{128, 128, 128, 255}, 't'}, {{127, 127, 127, 255}, 'f'},
      {{0, 0, 0, 255}, 'f'},       {{0, 0, 255, 255}, '-'},     {{255, 0, 0, 255}, '-'},
      {{127, 127, 254, 255}, 'f'}, {{128, 255, 127, 255}, '-'},
  };
  // One texel a column, each 13 pixels wide and two samples high.
  const int columns = static_cast<int>(cases.size());
  auto picture = std::make_shared<Texture>(columns, 1, TextureFormat::RGB24);
  for (int i = 0; i < columns; ++i) picture->SetPixel32(i, 0, cases[i].colour);
  auto e = MakeEngine({static_cast<float>(columns * kStep), 2 * kStep});
  GeneratedHair dots = Run(*e, picture);

  std::map<int, std::pair<int, int>> perColumn;  // column -> (true, false) dots
  for (Vec2 d : dots.trueDots) ++perColumn[static_cast<int>(SamplePoint(d).x) / kStep].first;
  for (Vec2 d : dots.falseDots) ++perColumn[static_cast<int>(SamplePoint(d).x) / kStep].second;
  for (int i = 0; i < columns; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(::testing::Message() << "colour " << int(c.colour.r) << "," << int(c.colour.g) << ","
                                      << int(c.colour.b));
    auto [t, f] = perColumn[i];
    EXPECT_EQ(t, c.kind == 't' ? 2 : 0);
    EXPECT_EQ(f, c.kind == 'f' ? 2 : 0);
  }
}

TEST_F(HairSetToolsTest, SamplesEvery13PixelsWithTheSameJitterOnBothAxes) {
  // Bottom half blue (no dots), top half white: the jitter is drawn for the blue samples too.
  auto picture = std::make_shared<Texture>(1, 2, TextureFormat::RGB24);
  picture->SetPixel32(0, 0, {0, 0, 255, 255});
  picture->SetPixel32(0, 1, {255, 255, 255, 255});
  const std::uint64_t seed = 99;
  auto e = MakeEngine({1080, 1920}, seed);
  GeneratedHair dots = Run(*e, picture);
  EXPECT_TRUE(dots.falseDots.empty());

  // Every sample in order, x outer and y inner, each with its own draw.
  Random draws(seed);
  std::vector<Vec2> want;
  std::vector<int> wantJitter;
  for (int x = 0; x < 1080; x += kStep) {
    for (int y = 0; y < 1920; y += kStep) {
      int j = draws.Range(0, 5);
      if (y < 960) continue;
      want.push_back({static_cast<float>(x), static_cast<float>(y)});
      wantJitter.push_back(j);
    }
  }
  ASSERT_EQ(dots.trueDots.size(), want.size());
  std::set<float> columns, rows;
  std::set<int> jitters;
  for (std::size_t i = 0; i < want.size(); ++i) {
    Vec2 d = dots.trueDots[i];
    ASSERT_EQ(SamplePoint(d), want[i]) << "dot " << i << " at " << d.x << "," << d.y;
    ASSERT_EQ(d.x - want[i].x, d.y - want[i].y) << "dot " << i;
    ASSERT_EQ(d.x - want[i].x, static_cast<float>(wantJitter[i])) << "dot " << i;
    columns.insert(want[i].x);
    rows.insert(want[i].y);
    jitters.insert(wantJitter[i]);
  }
  EXPECT_EQ(columns.size(), 84u);
  EXPECT_EQ(*columns.rbegin(), 1079);
  EXPECT_EQ(*rows.begin(), 962);
  EXPECT_EQ(*rows.rbegin(), 1911);
  EXPECT_EQ(jitters, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST_F(HairSetToolsTest, WritesTheCaptureAsAPngOfTheScreen) {
  auto picture = std::make_shared<Texture>(3, 2, TextureFormat::RGB24);
  const Rgba8 colours[] = {{255, 255, 255, 255}, {0, 0, 0, 255},       {0, 0, 255, 255},
                           {200, 40, 90, 255},   {128, 128, 128, 255}, {10, 250, 30, 255}};
  for (int i = 0; i < 6; ++i) picture->SetPixel32(i % 3, i / 3, colours[i]);
  auto e = MakeEngine({90, 60});
  Run(*e, picture);

  std::error_code ec;
  auto bytes = files::ReadAll("texture", ec);
  ASSERT_TRUE(bytes) << ec.message();
  auto decoded = DecodePng(*bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->format(), TextureFormat::RGB24);
  Texture screen = e->Get<RenderSystem>()->CaptureScreen({{0, 0}, {90, 60}});
  ASSERT_EQ(decoded->width(), 90);
  ASSERT_EQ(decoded->height(), 60);
  EXPECT_TRUE(std::equal(decoded->pixels().begin(), decoded->pixels().end(), screen.pixels().begin()));
  // The picture reaches the screen pixel for pixel (bottom-left texel at the origin).
  EXPECT_EQ(decoded->GetPixel32(0, 0), colours[0]);
  EXPECT_EQ(decoded->GetPixel32(89, 59), colours[5]);
}

TEST_F(HairSetToolsTest, AFailedWritePlacesNoDots) {
  auto picture = std::make_shared<Texture>(1, 1, TextureFormat::RGB24);
  picture->Fill(Color::White());
  // A working directory that no longer exists cannot take a file, not even for root.
  fs::remove_all(dir);
  log::Capture logged;
  auto e = MakeEngine({130, 130});
  GeneratedHair dots = Run(*e, picture);
  EXPECT_TRUE(dots.trueDots.empty());
  EXPECT_TRUE(dots.falseDots.empty());
  EXPECT_TRUE(logged.Contains("cannot write texture")) << ::testing::PrintToString(logged.AllLines());
}

// A renderer whose frames cannot be read back, as when no frame was drawn.
struct UnreadableBackend : RenderBackend {
  void BeginFrame(int, int, Color) override {}
  void DrawGeometry(const Texture*, std::span<const Vertex>, std::span<const int>, const PixelRect*) override {}
  void EndFrame() override {}
  bool ReadPixels(PixelRect, Texture&, int, int) const override { return false; }
  PixelRect frameRect() const override { return {}; }
  const Texture* RasterizeText(const TextRequest&) override { return nullptr; }
};

TEST_F(HairSetToolsTest, AFailedScreenReadPlacesNoDotsAndSaysSo) {
  auto picture = std::make_shared<Texture>(1, 1, TextureFormat::RGB24);
  picture->Fill(Color::White());
  log::Capture logged;
  Engine e(EngineConfig{.screenSize = {130, 130}});
  e.EmplaceSystem<RenderSystem>(std::make_unique<UnreadableBackend>());
  GeneratedHair dots = Run(e, picture);
  EXPECT_TRUE(dots.trueDots.empty());
  EXPECT_TRUE(dots.falseDots.empty());
  EXPECT_TRUE(logged.Contains("cannot read the screen")) << ::testing::PrintToString(logged.AllLines());
  EXPECT_FALSE(fs::exists("texture"));
}

TEST_F(HairSetToolsTest, TheSameSeedReproducesAStoredLayout) {
  assets::SetRoot(SNIP_TEST_ASSET_DIR);
  std::string error;
  auto stored = game::LoadHairLayout(assets::Path("hair/layouts/Hair3.json"), error);
  ASSERT_TRUE(stored) << error;
  auto fresh = game::GenerateHairLayout("Hair3", stored->seed, error);
  ASSERT_TRUE(fresh) << error;
  EXPECT_EQ(game::FormatHairLayout(*fresh), game::FormatHairLayout(*stored));
}

}  // namespace
