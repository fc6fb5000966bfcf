// Pictures decoded ahead on a worker: the same pixels as a decoding at first
// use, taken only while the texture is as it was, and none of it for a
// texture whose pixels are in memory already.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/io/Log.h"
#include "engine/platform/png/Png.h"
#include "engine/render/Image.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine {
namespace {

// A picture whose pixels are all different, as a PNG.
std::vector<std::uint8_t> Picture(int w, int h) {
  Texture t(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t.SetPixel32(x, y,
                   {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 5),
                    static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>(128 + (x + y) % 128)});
  return EncodePng(t);
}

TEST(Predecode, AHiddenPanelsPicturesAreMadeOffTheFrameAsAFirstUseMakesThem) {
  test::Scene s({200, 200});
  const auto bytes = Picture(64, 48);
  auto later = std::make_shared<Texture>(*DecodePngLater(bytes));
  auto made = std::make_shared<Texture>(*DecodePng(bytes));
  SceneObject& panel = s.Element("Panel", {0, 0}, {100, 100});
  s.AddImage("Card", {0, 0}, {64, 48}, test::kRed, &panel).sprite = Sprite::Create(later);
  s.AddImage("Same", {10, 0}, {64, 48}, test::kRed, &panel).sprite = Sprite::Create(later);
  s.AddImage("Ready", {0, 10}, {64, 48}, test::kRed, &panel).sprite = Sprite::Create(made);
  panel.SetActive(false);

  s.render.Predecode(panel);
  EXPECT_EQ(s.render.predecoding(), 1u) << "once per texture, and none for pixels in memory";
  EXPECT_FALSE(later->made());
  // Taken at the start of a frame's drawing, once the worker has made them.
  for (int i = 0; i < 500 && s.render.predecoding() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    s.Draw();
  }
  ASSERT_EQ(s.render.predecoding(), 0u);
  EXPECT_TRUE(later->made()) << "made without being drawn: the panel is hidden";
  EXPECT_EQ(later->pixels().size(), made->pixels().size());
  EXPECT_TRUE(std::equal(later->pixels().begin(), later->pixels().end(), made->pixels().begin()));
  EXPECT_TRUE(later->ReleasePixels()) << "still its picture's: it can free them and make them again";
}

TEST(Predecode, PixelsMadeElsewhereAreTakenOnlyWhileTheTextureIsAsItWas) {
  const auto bytes = Picture(8, 8);
  Texture texture = *DecodePngLater(bytes);
  auto job = texture.MakeElsewhere();
  ASSERT_TRUE(job);
  auto pixels = job();
  ASSERT_TRUE(pixels);
  EXPECT_FALSE(texture.AdoptPixels(*pixels, texture.version() + 1)) << "another version";
  EXPECT_FALSE(texture.AdoptPixels(Texture::PixelBuffer(3), texture.version())) << "another size";
  EXPECT_TRUE(texture.AdoptPixels(*pixels, texture.version()));
  EXPECT_FALSE(texture.MakeElsewhere()) << "in memory now";
  EXPECT_FALSE(Texture(4, 4).MakeElsewhere()) << "no source to make them from";
}

// Files decoded ahead of the scene that will show them: held meanwhile, so
// that what the next scene loads is the texture already made, and let go
// again; art kept resident survives any time unused, the rest does not.
TEST(Predecode, FilesDecodedAheadAreHeldForTheSceneThatLoadsThemAndOnlyResidentOnesStay) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("snip-predecode-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto write = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return (dir / name).string();
  };
  const auto bytes = Picture(40, 30);
  const std::string screen = write("screen.png", bytes), panel = write("panel.png", Picture(9, 7));
  const std::string broken = write("broken.png", {'n', 'o'}), missing = (dir / "missing.png").string();
  test::Scene s({100, 100});
  TextureCache& cache = s.render.textures();
  log::Capture logs;
  s.render.Predecode({screen, missing, broken}, false);
  s.render.Predecode({panel, screen}, true);
  EXPECT_TRUE(logs.Contains("missing.png") && logs.Contains("broken.png")) << "passed by with a log line";
  EXPECT_EQ(s.render.predecoding(), 2u) << "once per file";
  EXPECT_EQ(cache.size(), 2u) << "held though nothing else holds them";
  // Taken without drawing: a run that draws seldom takes them too.
  for (int i = 0; i < 500 && s.render.predecoding() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    s.engine.Step(1 / 60.0f);
  }
  ASSERT_EQ(s.render.predecoding(), 0u);
  auto shown = cache.LoadTexture(screen), kept = cache.LoadTexture(panel);
  ASSERT_TRUE(shown && kept);
  EXPECT_TRUE(shown->made() && kept->made()) << "what a scene built now loads is made already";
  const Texture first = *DecodePng(bytes);
  EXPECT_TRUE(std::equal(shown->pixels().begin(), shown->pixels().end(), first.pixels().begin()));
  EXPECT_TRUE(kept->made());

  // Asked for again as resident, `screen` is kept too.
  for (int i = 0; i < 400; ++i) s.engine.Step(1 / 60.0f);  // past the 5 s unused pixels are kept
  EXPECT_TRUE(kept->made()) << "resident: never freed for going unused";
  EXPECT_TRUE(shown->made()) << "the later resident request counts";
  std::weak_ptr<Texture> gone = kept;
  shown.reset();
  kept.reset();
  for (int i = 0; i < 60; ++i) s.engine.Step(1 / 60.0f);
  EXPECT_TRUE(gone.expired()) << "the hold ends: a texture nothing shows is freed";
  EXPECT_EQ(cache.size(), 0u);

  // Kept resident by path, once loaded.
  const std::string other = write("other.png", Picture(5, 5));
  auto plain = cache.LoadTexture(other);
  plain->pixels();
  auto again = cache.LoadTexture(panel);
  EXPECT_TRUE(cache.KeepResident(panel)) << "a loaded path";
  EXPECT_FALSE(cache.KeepResident(missing)) << "not loaded";
  again->pixels();
  for (int i = 0; i < 400; ++i) s.engine.Step(1 / 60.0f);
  EXPECT_TRUE(again->made());
  EXPECT_FALSE(plain->made()) << "unused and not resident: freed as before";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
