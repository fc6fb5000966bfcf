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

}  // namespace
}  // namespace engine
