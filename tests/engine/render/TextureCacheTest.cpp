#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "engine/platform/png/Png.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/platform_png/CraftedPng.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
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
// drawn keeps only its file's bytes, and what is drawn stays.
TEST(TextureCache, FreesTexturesNothingHoldsAndThePixelsOfThoseLeftUnused) {
  const fs::path dir = fs::temp_directory_path() / ("snip-texture-unused-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Red has a clear corner, so the backend draws from a copy of its own and
  // reads none of its pixels; green is opaque and drawn in place.
  Texture red(8, 8), green(8, 8, TextureFormat::RGB24);
  red.Fill(Color{1, 0, 0, 1});
  red.SetPixel(0, 0, Color::Clear());
  green.Fill(Color{0, 1, 0, 1});
  WriteFile(dir / "red.png", EncodePng(red));
  WriteFile(dir / "green.png", EncodePng(green));
  test::Scene s({108, 192});  // a tenth of the layout
  TextureCache& cache = s.render.textures();
  Image& shown = s.AddImage("Shown", {-270, 0}, {540, 1920}, Color::White());
  Image& hidden = s.AddImage("Hidden", {270, 0}, {540, 1920}, Color::White());
  shown.sprite = cache.LoadSprite((dir / "red.png").string());
  hidden.sprite = cache.LoadSprite((dir / "green.png").string());
  {
    WriteFile(dir / "blue.png", EncodePng(Texture(4, 4)));
    auto unheld = cache.LoadTexture((dir / "blue.png").string());
    ASSERT_TRUE(unheld);
    EXPECT_EQ(cache.size(), 3u);
  }
  EXPECT_EQ(cache.size(), 2u) << "freed with its last holder";

  s.Draw();
  hidden.object().SetActive(false);
  for (int i = 0; i < 400; ++i) s.Draw();  // 400 frames: past the 5 s a texture is kept unused
  EXPECT_TRUE(shown.sprite->texture()->made());
  EXPECT_FALSE(hidden.sprite->texture()->made());
  EXPECT_EQ(cache.pixelBytes(), 8u * 8 * 4);
  EXPECT_EQ(cache.LoadSprite((dir / "green.png").string()), hidden.sprite) << "held: the same sprite";

  // Shown again, it is decoded again; freed between two frames and made
  // again elsewhere, it is drawn from its new pixels.
  hidden.object().SetActive(true);
  EXPECT_EQ(s.Draw().GetPixel32(81, 96), (Rgba8{0, 255, 0, 255}));
  EXPECT_TRUE(hidden.sprite->texture()->ReleasePixels());
  hidden.sprite->texture()->pixels();
  const Texture frame = s.Draw();
  EXPECT_EQ(frame.GetPixel32(27, 96), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(frame.GetPixel32(81, 96), (Rgba8{0, 255, 0, 255}));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
