// Pictures decoded ahead on a worker: the same pixels as a decoding at first
// use, taken only while the texture is as it was, and none of it for a
// texture whose pixels are in memory already.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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

}  // namespace
}  // namespace engine
