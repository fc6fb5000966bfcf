#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "engine/platform/png/Png.h"
#include "engine/render/CachedLayer.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/platform_png/CraftedPng.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// An 8 x 8 picture of colour `c` stored as a PNG at `path`; with `alpha`, one
// clear texel makes it a picture with alpha. The path, as a string.
std::string StorePicture(const fs::path& path, Color c, bool alpha) {
  Texture t(8, 8, alpha ? TextureFormat::RGBA32 : TextureFormat::RGB24);
  t.Fill(c);
  if (alpha) t.SetPixel(0, 0, Color::Clear());
  WriteFile(path, EncodePng(t));
  return path.string();
}

TEST(TextureCache, LoadsEachPathOnceAndRefusesWhatItCannotRead) {
  const fs::path dir = fs::temp_directory_path() / ("snip-texture-cache-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  Texture pattern(7, 5);
  pattern.SetPixel32(6, 4, {10, 20, 30, 40});
  WriteFile(dir / "a.png", EncodePng(pattern));
  TextureCache cache;
  auto sprite = cache.LoadSprite((dir / "a.png").string());
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->nativeSize(), (Vec2{7, 5}));
  EXPECT_FALSE(sprite->texture()->made()) << "decoded when first drawn or read";
  EXPECT_EQ(sprite->texture()->GetPixel32(6, 4), (Rgba8{10, 20, 30, 40}));
  EXPECT_TRUE(sprite->texture()->made());
  EXPECT_EQ(cache.LoadTexture((dir / "a.png").string()), sprite->texture());
  EXPECT_EQ(cache.LoadSprite((dir / "a.png").string()), sprite);

  log::Capture logs;
  WriteFile(dir / "b.png", {'n', 'o'});
  WriteFile(dir / "huge.png", crafted::WithHeaderSize(EncodePng(pattern), 40000, 40000));
  for (const char* name : {"missing.png", "b.png", "huge.png"}) {
    EXPECT_FALSE(cache.LoadSprite((dir / name).string())) << name;
    EXPECT_TRUE(logs.Contains(name)) << name;
  }
  EXPECT_EQ(cache.size(), 1u);

  // Damaged in its image data: it loads at its size and reads as transparent.
  std::vector<std::uint8_t> png = EncodePng(pattern);
  const std::string bytes(png.begin(), png.end());
  const std::size_t data = bytes.find("IDAT") + 4;
  ASSERT_LT(data, png.size());
  png[data + 2] ^= 0xff;
  WriteFile(dir / "damaged.png", png);
  auto damaged = cache.LoadTexture((dir / "damaged.png").string());
  ASSERT_TRUE(damaged);
  EXPECT_EQ(damaged->width(), 7);
  EXPECT_EQ(damaged->GetPixel32(6, 4), (Rgba8{0, 0, 0, 0}));
  EXPECT_TRUE(logs.Contains("stays transparent"));
  fs::remove_all(dir);
}

// A cache in a real engine: what nothing holds goes, what is held but not
// drawn keeps only its file's bytes, and what is drawn keeps its pixels, also
// when a kept layer shows it (its draws then reach no backend). A picture
// with alpha is drawn from the backend's premultiplied copy and keeps none.
TEST(TextureCache, FreesTexturesNothingHoldsAndThePixelsOfThoseLeftUnused) {
  const fs::path dir = fs::temp_directory_path() / ("snip-texture-unused-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto store = [&](const char* name, Color c, bool alpha) { return StorePicture(dir / name, c, alpha); };
  test::Scene s({108, 192});  // a tenth of the layout
  TextureCache& cache = s.render.textures();
  SceneObject& layer = s.Element("Layer", {-360, 0}, {360, 1920});
  layer.Add<CachedLayer>();
  Image& kept = s.AddImage("Kept", {0, 0}, {360, 1920}, Color::White(), &layer);
  Image& hidden = s.AddImage("Hidden", {0, 0}, {360, 1920}, Color::White());
  Image& soft = s.AddImage("Soft", {360, 0}, {360, 1920}, Color::White());
  kept.sprite = cache.LoadSprite(store("yellow.png", {1, 1, 0, 1}, false));
  hidden.sprite = cache.LoadSprite(store("green.png", {0, 1, 0, 1}, false));
  soft.sprite = cache.LoadSprite(store("red.png", {1, 0, 0, 1}, true));
  {
    auto unheld = cache.LoadTexture(store("blue.png", {0, 0, 1, 1}, false));
    ASSERT_TRUE(unheld);
    EXPECT_EQ(cache.size(), 4u);
  }
  EXPECT_EQ(cache.size(), 3u) << "freed with its last holder";

  s.Draw();
  EXPECT_FALSE(soft.sprite->texture()->made());
  hidden.object().SetActive(false);
  for (int i = 0; i < 400; ++i) s.Draw();  // 400 frames: past the 5 s a texture is kept unused
  EXPECT_TRUE(kept.sprite->texture()->made());
  EXPECT_FALSE(hidden.sprite->texture()->made());
  EXPECT_EQ(cache.pixelBytes(), 8u * 8 * 4);
  EXPECT_EQ(cache.LoadSprite((dir / "green.png").string()), hidden.sprite) << "held: the same sprite";

  // Shown again, it is decoded again; freed between two frames and made
  // again elsewhere, it is drawn from its new pixels.
  hidden.object().SetActive(true);
  EXPECT_EQ(s.Draw().GetPixel32(54, 96), (Rgba8{0, 255, 0, 255}));
  EXPECT_TRUE(hidden.sprite->texture()->ReleasePixels());
  hidden.sprite->texture()->pixels();
  const Texture frame = s.Draw();
  EXPECT_EQ(frame.GetPixel32(18, 96), (Rgba8{255, 255, 0, 255}));
  EXPECT_EQ(frame.GetPixel32(54, 96), (Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(frame.GetPixel32(90, 96), (Rgba8{255, 0, 0, 255}));
  fs::remove_all(dir);
}

// A headless run draws only for its captures. Between them the scene still
// shows what it shows: that stays ready for the next capture (its pixels,
// the backend's premultiplied copy, a texture shown meanwhile but never
// drawn is decoded), while what the scene stopped showing is freed as in a
// window. Before, every capture decoded and prepared the whole screen.
TEST(TextureCache, BetweenHeadlessCapturesWhatTheSceneShowsStaysReadyAndTheRestIsFreed) {
  const fs::path dir = fs::temp_directory_path() / ("snip-texture-shown-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto store = [&](const char* name, Color c, bool alpha) { return StorePicture(dir / name, c, alpha); };
  test::Scene s({108, 192});
  ASSERT_TRUE(s.engine.headless());
  TextureCache& cache = s.render.textures();
  const auto& backend = static_cast<const SdlRenderBackend&>(s.render.backend());
  Image& plain = s.AddImage("Plain", {-360, 0}, {360, 1920}, Color::White());
  Image& soft = s.AddImage("Soft", {0, 0}, {360, 1920}, Color::White());
  Image& hidden = s.AddImage("Hidden", {360, 0}, {360, 1920}, Color::White());
  plain.sprite = cache.LoadSprite(store("yellow.png", {1, 1, 0, 1}, false));
  soft.sprite = cache.LoadSprite(store("red.png", {1, 0, 0, 1}, true));
  hidden.sprite = cache.LoadSprite(store("green.png", {0, 1, 0, 1}, false));
  s.Draw();
  EXPECT_EQ(backend.uploadedTextureCount(), 3u);

  // The third comes to show another picture while nothing is drawn.
  hidden.object().SetActive(false);
  Image& late = s.AddImage("Late", {360, 0}, {360, 1920}, Color::White());
  late.sprite = cache.LoadSprite(store("blue.png", {0, 0, 1, 1}, false));
  late.sprite->texture()->ReleasePixels();
  ASSERT_FALSE(late.sprite->texture()->made());
  for (int i = 0; i < 400; ++i) {  // past the 5 s unused pixels are kept, and the backend's 2 s
    s.engine.Step(1 / 60.0f);
    if (i == 200) s.render.FinishPredecoding();
  }
  EXPECT_EQ(s.render.framesDrawn(), 1u) << "the frames passed without a picture";
  EXPECT_TRUE(plain.sprite->texture()->made());
  EXPECT_TRUE(late.sprite->texture()->made()) << "decoded on the worker, not by the capture";
  EXPECT_FALSE(hidden.sprite->texture()->made()) << "no longer shown: freed as in a window";
  EXPECT_EQ(backend.uploadedTextureCount(), 3u) << "yellow, red (from its premultiplied copy) and blue";
  EXPECT_EQ(cache.pixelBytes(), 2u * 8 * 8 * 4) << "yellow and blue; red's own pixels are not needed";

  const Texture frame = s.Draw();
  EXPECT_EQ(frame.GetPixel32(18, 96), (Rgba8{255, 255, 0, 255}));
  EXPECT_EQ(frame.GetPixel32(54, 96), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(frame.GetPixel32(90, 96), (Rgba8{0, 0, 255, 255}));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
