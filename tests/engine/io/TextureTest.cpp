#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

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

// Makes a 2 x 2 picture (the pixel at the bottom-left red), counting how often.
struct CountingSource : PixelSource {
  CountingSource(int* makes, bool repeatable, bool ok) : makes(makes), repeatable(repeatable), ok(ok) {}
  bool Make(std::span<std::uint8_t> out) override {
    ++*makes;
    std::fill(out.begin(), out.end(), 0);
    out[8] = out[11] = 255;  // rows run from the top: the third pixel is (0, 0)
    return ok;
  }
  bool Repeatable() const override { return repeatable; }
  int* makes;
  bool repeatable, ok;
};

TEST(Texture, PixelsThatCanBeMadeAgainAreFreedUntilTheNextUseUnlessWrittenTo) {
  int makes = 0;
  Texture t(2, 2, TextureFormat::RGBA32, std::make_unique<CountingSource>(&makes, true, true));
  EXPECT_FALSE(t.ReleasePixels()) << "nothing made yet";
  EXPECT_EQ(t.GetPixel32(0, 0), (Rgba8{255, 0, 0, 255}));
  const std::uint64_t version = t.version();
  EXPECT_TRUE(t.ReleasePixels());
  EXPECT_FALSE(t.made());
  EXPECT_EQ(t.version(), version) << "the same pixels come back: nothing kept elsewhere is stale";
  EXPECT_EQ(t.GetPixel32(0, 0), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(makes, 2);
  t.SetPixel32(1, 1, {0, 0, 9, 255});
  EXPECT_FALSE(t.ReleasePixels()) << "written to: the source no longer makes these pixels";
  EXPECT_EQ(t.GetPixel32(1, 1), (Rgba8{0, 0, 9, 255}));
  Texture moved = std::move(t);
  EXPECT_FALSE(moved.ReleasePixels());

  // A source made once is not kept, nor one that failed (its pixels stay
  // transparent instead of failing again at each use).
  struct Case {
    bool repeatable, ok;
    Rgba8 pixel;
  } cases[] = {{false, true, {255, 0, 0, 255}}, {true, false, {0, 0, 0, 0}}};
  for (const Case& c : cases) {
    makes = 0;
    Texture once(2, 2, TextureFormat::RGBA32, std::make_unique<CountingSource>(&makes, c.repeatable, c.ok));
    EXPECT_EQ(once.GetPixel32(0, 0), c.pixel);
    EXPECT_FALSE(once.ReleasePixels()) << c.repeatable;
    EXPECT_TRUE(once.made());
    EXPECT_EQ(makes, 1);
  }
}

TEST(Texture, ACollectorHearsOfTheTexturesDestroyedWhileItLives) {
  auto earlier = std::make_unique<Texture>(1, 1);
  RetiredTextures retired;
  const std::uint64_t id = earlier->id();
  earlier.reset();
  { Texture(1, 1); }
  const std::vector<std::uint64_t> ids = retired.Take();
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0], id);
  EXPECT_TRUE(retired.Take().empty());
}

}  // namespace
}  // namespace engine
