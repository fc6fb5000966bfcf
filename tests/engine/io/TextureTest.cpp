#include <gtest/gtest.h>

#include "engine/io/Texture.h"

namespace engine {
namespace {

TEST(Texture, PixelsCountFromTheBottomLeft) {
  Texture t(3, 2);
  t.SetPixel32(0, 0, {1, 2, 3, 4});
  EXPECT_EQ(t.GetPixel32(0, 0), (Rgba8{1, 2, 3, 4}));
  // Raw rows run from the top, so the bottom-left pixel is the first of the last row.
  EXPECT_EQ(t.pixels()[3 * 4 + 0], 1);
  // Outside: reads clamp to the edge, writes are ignored.
  EXPECT_EQ(t.GetPixel32(-5, -1), (Rgba8{1, 2, 3, 4}));
  const std::uint64_t version = t.version();
  t.SetPixel32(3, 0, {9, 9, 9, 9});
  EXPECT_EQ(t.version(), version);
  EXPECT_EQ(Texture().GetPixel(0, 0), Color::Clear());
}

TEST(Texture, Rgb24StaysOpaqueAndCopiesAreNewTextures) {
  Texture t(2, 2, TextureFormat::RGB24);
  EXPECT_EQ(t.GetPixel32(1, 1), (Rgba8{0, 0, 0, 255}));
  t.SetPixel(1, 1, {1, 0, 0, 0.2f});
  EXPECT_EQ(t.GetPixel32(1, 1), (Rgba8{255, 0, 0, 255}));
  const std::uint64_t version = t.version();
  Texture copy = t;
  EXPECT_NE(copy.id(), t.id());
  EXPECT_EQ(copy.GetPixel32(1, 1), t.GetPixel32(1, 1));
  t.Fill(Color::White());
  EXPECT_GT(t.version(), version);
  EXPECT_EQ(copy.GetPixel32(1, 1), (Rgba8{255, 0, 0, 255}));
}

}  // namespace
}  // namespace engine
