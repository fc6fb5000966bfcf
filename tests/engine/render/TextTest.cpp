#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "RenderFixture.h"
#include "engine/io/Log.h"
#include "engine/platform/sdl/SdlText.h"
#include "engine/platform/sdl/TextCache.h"
#include "engine/render/Text.h"

namespace engine::test {
namespace {

bool Lit(Rgba8 p) { return p.r > 0 || p.g > 0 || p.b > 0; }

Text& AddText(Scene& s, const char* text, float fontSize, TextAnchor alignment = TextAnchor::MiddleCenter) {
  Text& t = s.Element("Label", {0, 0}, {600, 200}).Add<Text>();  // (240..840, 860..1060) at 1080 x 1920
  t.text = text;
  t.fontSize = fontSize;
  t.alignment = alignment;
  return t;
}

TEST(Text, ChineseGlyphsDrawWithThePreferredFont) {
  log::Capture logs;
  Scene s;
  AddText(s, "新手教程", 80);
  Found lit = Find(s.Draw(), Lit);
  EXPECT_FALSE(logs.Contains("not found")) << "the WenQuanYi font should be installed";
  EXPECT_GT(lit.count, 2000);
  // Four em squares of 80 px, centred in the rectangle.
  EXPECT_NEAR(lit.bounds.width, 320, 16);
  EXPECT_NEAR(lit.bounds.x + lit.bounds.width / 2, 540, 4);
  EXPECT_NEAR(lit.bounds.y + lit.bounds.height / 2, 960, 10);
}

TEST(Text, DifferentCharactersDrawDifferentPixels) {
  // A font without the glyphs draws the same box for each; real glyphs differ.
  Scene a, b;
  AddText(a, "新手", 80);
  AddText(b, "教程", 80);
  Texture fa = a.Draw(), fb = b.Draw();
  int differing = 0;
  for (int y = 860; y < 1060; ++y)
    for (int x = 240; x < 840; ++x) differing += fa.GetPixel32(x, y) != fb.GetPixel32(x, y);
  EXPECT_GT(differing, 500);
}

TEST(Text, SizeFollowsTheScreenScale) {
  Scene big({1080, 1920}), small({720, 1280});
  AddText(big, "教程", 90);
  AddText(small, "教程", 90);
  Found fb = Find(big.Draw(), Lit), fs = Find(small.Draw(), Lit);
  EXPECT_NEAR(fs.bounds.height * 1.5f, fb.bounds.height, 3);
  EXPECT_NEAR(fs.bounds.width * 1.5f, fb.bounds.width, 3);
}

struct AlignCase {
  TextAnchor alignment;
  int x, y;  // where the lit bounds' named corner lies, within a few pixels
  bool right, top;
};

class TextAlign : public testing::TestWithParam<AlignCase> {};

TEST_P(TextAlign, SitsInItsCorner) {
  const AlignCase& c = GetParam();
  Scene s;
  AddText(s, "88", 60, c.alignment);
  Found lit = Find(s.Draw(), Lit);
  ASSERT_GT(lit.count, 0);
  const int x = c.right ? lit.bounds.x + lit.bounds.width : lit.bounds.x;
  const int y = c.top ? lit.bounds.y + lit.bounds.height : lit.bounds.y;
  // Glyph bearings and line spacing leave a small margin inside the rectangle.
  EXPECT_NEAR(x, c.x, 12);
  EXPECT_NEAR(y, c.y, 24);
}

INSTANTIATE_TEST_SUITE_P(Anchors, TextAlign,
                         testing::Values(AlignCase{TextAnchor::UpperLeft, 240, 1060, false, true},
                                         AlignCase{TextAnchor::LowerRight, 840, 860, true, false},
                                         AlignCase{TextAnchor::MiddleLeft, 240, 960 + 30, false, true}));

TEST(Text, WrapsAtTheRectangleWidth) {
  Scene s;
  Text& t = AddText(s, "新手教程新手教程新手教程", 100);  // 1200 px of glyphs in a 600 px rectangle
  Found wrapped = Find(s.Draw(), Lit);
  EXPECT_LE(wrapped.bounds.width, 600);
  EXPECT_GT(wrapped.bounds.height, 200);
  t.wrap = false;
  EXPECT_GT(Find(s.Draw(), Lit).bounds.width, 1000);
}

}  // namespace
}  // namespace engine::test

namespace engine {
namespace {

// A backend holding a copy of a text (the GPU's upload) lets its pixels go;
// read again, they are rendered again, the same, and the texture is unchanged.
TEST(Text, ACachedTextsPixelsFreedAreRenderedAgainTheSame) {
  TextCache cache;
  const Texture* text = cache.Get({.text = "新手教程 88", .pixelSize = 60, .bold = true}, 1);
  ASSERT_TRUE(text);
  const std::vector<std::uint8_t> first(text->pixels().begin(), text->pixels().end());
  const std::uint64_t version = text->version();
  EXPECT_TRUE(text->ReleasePixels());
  EXPECT_FALSE(text->made());
  const auto again = text->pixels();
  EXPECT_TRUE(std::equal(again.begin(), again.end(), first.begin(), first.end()));
  EXPECT_EQ(text->version(), version);
  EXPECT_EQ(cache.Get({.text = "新手教程 88", .pixelSize = 60, .bold = true}, 2), text);

  // One asked for but not drawn lets its first rendering go; drawn later, it
  // is rendered again, the same.
  const Texture* hidden = cache.Get({.text = "新手教程 88", .pixelSize = 60, .bold = false}, 2);
  ASSERT_TRUE(hidden);
  cache.Evict(3, 120, 256, nullptr);
  ASSERT_EQ(cache.size(), 2u);
  EXPECT_FALSE(hidden->made());
  TextCache fresh;
  const auto want = fresh.Get({.text = "新手教程 88", .pixelSize = 60, .bold = false}, 1)->pixels();
  const auto got = hidden->pixels();
  EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin(), want.end()));
}

TEST(Fonts, FontconfigFindsThePreferredFamilyOrFallsBack) {
  FontMatch preferred = FindFont(FontLibrary::kPreferredFamily);
  EXPECT_TRUE(preferred.exact);
  EXPECT_NE(preferred.path.find("wqy"), std::string::npos) << preferred.path;
  FontMatch missing = FindFont("No Such Family 8472");
  EXPECT_FALSE(missing.exact);
  EXPECT_FALSE(missing.path.empty()) << "fontconfig always offers some font";
}

}  // namespace
}  // namespace engine
