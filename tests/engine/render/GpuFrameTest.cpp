// What the GPU backend works out without a display: where a texture's texels
// are not clear, quads cut down to them, and draws joined into draw calls.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/ClearMargins.h"
#include "engine/render/DrawBatches.h"

namespace engine {
namespace {

// A w x h picture, clear but for the texels of a box (x0, y0 to x1, y1 from the top-left, exclusive).
TexelBox Margins(int w, int h, int x0, int y0, int x1, int y1, float margin, bool* worth = nullptr) {
  ClearMargins margins;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 4);
  for (int y = 0; y < h; ++y) {
    std::fill(row.begin(), row.end(), 0);
    for (int x = x0; x < x1 && y >= y0 && y < y1; ++x) row[static_cast<std::size_t>(x) * 4 + 3] = x == x0 ? 1 : 255;
    margins.Row(y, row);
  }
  TexelBox box;
  const bool cut = margins.Result(w, h, margin, box);
  if (worth) *worth = cut;
  return box;
}

TEST(ClearMargins, FindsTheBoxOfTexelsThatAreNotClear) {
  bool worth = false;
  // A soft round in the middle of a 20 x 10 picture; its faintest texel counts.
  TexelBox box = Margins(20, 10, 5, 2, 15, 8, 0, &worth);
  EXPECT_TRUE(worth);
  EXPECT_FLOAT_EQ(box.u0, 0.25f);
  EXPECT_FLOAT_EQ(box.v0, 0.2f);
  EXPECT_FLOAT_EQ(box.u1, 0.75f);
  EXPECT_FLOAT_EQ(box.v1, 0.8f);
  // Widened by what filtering reaches, but never past the picture.
  box = Margins(20, 10, 0, 2, 15, 8, 1.5f, &worth);
  EXPECT_FLOAT_EQ(box.u0, 0.0f);
  EXPECT_FLOAT_EQ(box.v0, 0.05f);
  EXPECT_FLOAT_EQ(box.u1, 16.5f / 20);
  // Nearly all of it shows: not worth a cut.
  Margins(100, 100, 0, 0, 100, 99, 0, &worth);
  EXPECT_FALSE(worth);
  // All clear: nothing shows, so every quad of it goes.
  box = Margins(8, 8, 0, 0, 0, 0, 1, &worth);
  EXPECT_TRUE(worth);
  EXPECT_TRUE(box.empty());
}

struct CutCase {
  const char* what;
  UprightQuad in;
  bool shows;
  UprightQuad out;
};

class CutToShownTest : public testing::TestWithParam<CutCase> {};

// Shown: the middle half of the texture each way.
TEST_P(CutToShownTest, KeepsPositionsAndTextureTogether) {
  const CutCase& c = GetParam();
  UprightQuad q = c.in;
  ASSERT_EQ(CutToShown({0.25f, 0.25f, 0.75f, 0.75f}, q), c.shows) << c.what;
  if (!c.shows) return;
  const float* got = &q.x0;
  const float* want = &c.out.x0;
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << c.what << " value " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Quads, CutToShownTest,
    testing::Values(
        CutCase{"whole texture", {0, 0, 100, 40, 0, 0, 1, 1}, true, {25, 10, 75, 30, 0.25f, 0.25f, 0.75f, 0.75f}},
        CutCase{"flipped both ways", {100, 40, 0, 0, 0, 0, 1, 1}, true, {75, 30, 25, 10, 0.25f, 0.25f, 0.75f, 0.75f}},
        CutCase{"texture mirrored", {0, 0, 100, 40, 1, 1, 0, 0}, true, {25, 10, 75, 30, 0.75f, 0.75f, 0.25f, 0.25f}},
        CutCase{"already inside", {0, 0, 10, 10, 0.3f, 0.3f, 0.6f, 0.6f}, true, {0, 0, 10, 10, 0.3f, 0.3f, 0.6f, 0.6f}},
        CutCase{"part of it, left edge cut",
                {0, 0, 50, 50, 0, 0.3f, 0.5f, 0.7f},
                true,
                {25, 0, 50, 50, 0.25f, 0.3f, 0.5f, 0.7f}},
        CutCase{"only clear texels", {0, 0, 10, 10, 0, 0, 0.2f, 0.2f}, false, {}},
        CutCase{"samples past the texture: that side stays",
                {0, 0, 100, 40, -0.5f, 0, 1.5f, 1},
                true,
                {0, 10, 100, 30, -0.5f, 0.25f, 1.5f, 0.75f}}));

TEST(DrawBatches, JoinsFollowingDrawsOfTheSameTextureAndClip) {
  DrawBatches b;
  const BatchState dots{1, true, {0, 0, 100, 100}}, bits{2, true, {0, 0, 100, 100}};
  const BatchState clipped{1, true, {10, 10, 20, 20}}, plain{0, true, {0, 0, 100, 100}};
  b.Add(dots, 0, 6);
  b.Add(dots, 6, 6);
  b.Add(dots, 12, 0);  // shows nothing: no call
  b.Add(dots, 12, 6);
  b.Add(bits, 18, 600);
  b.Add(plain, 618, 6);
  b.Add(clipped, 624, 6);
  b.Add(dots, 630, 6);  // the same texture again after others: a call of its own (order is kept)
  b.Add(dots, 700, 6);  // not following on: its own
  ASSERT_EQ(b.batches().size(), 6u);
  const std::size_t first[] = {0, 18, 618, 624, 630, 700}, count[] = {18, 600, 6, 6, 6, 6};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(b.batches()[i].first, first[i]) << i;
    EXPECT_EQ(b.batches()[i].count, count[i]) << i;
  }
  EXPECT_EQ(b.batches()[3].state, clipped);
  b.Clear();
  EXPECT_TRUE(b.batches().empty());
}

}  // namespace
}  // namespace engine
