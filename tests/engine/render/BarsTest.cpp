// The bars around the letterboxed screen: each way of showing frames (a
// window surface of either byte order, a renderer) fills them from the
// margins, leaves the picture alone, and keeps beside the screen black.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/platform/sdl/Bars.h"

namespace engine {
namespace {

enum class Way { SurfaceAbgr, SurfaceArgb, Renderer };

struct BarsCase {
  Way way;
  PixelRect fit;  // where the picture is, in a 10 x 20 window
};

constexpr Rgba8 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255},
    kBlack{0, 0, 0, 255}, kPicture{255, 0, 255, 255};

// A picture `w` x `h` of the given pixels, rows from the top.
std::shared_ptr<Texture> Picture(int w, int h, std::initializer_list<Rgba8> pixels) {
  auto t = std::make_shared<Texture>(w, h);
  int i = 0;
  for (Rgba8 p : pixels) {
    t->SetPixel32(i % w, h - 1 - i / w, p);
    ++i;
  }
  return t;
}

class BarsFill : public testing::TestWithParam<BarsCase> {
 protected:
  void SetUp() override {
    const Uint32 format = GetParam().way == Way::SurfaceAbgr ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888;
    surface = SDL_CreateRGBSurfaceWithFormat(0, 10, 20, 32, format);
    ASSERT_NE(surface, nullptr);
    const PixelRect f = GetParam().fit;
    SDL_Rect picture{f.x, f.y, f.width, f.height};
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 1, 2, 3));
    SDL_FillRect(surface, &picture, SDL_MapRGB(surface->format, kPicture.r, kPicture.g, kPicture.b));
  }
  void TearDown() override {
    bars.Release();
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  void Fill() {
    if (GetParam().way != Way::Renderer) {
      bars.Fill(surface, GetParam().fit);
      return;
    }
    if (!renderer) renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    bars.Fill(renderer, surface->w, surface->h, GetParam().fit);
    SDL_RenderPresent(renderer);
  }
  Rgba8 At(int x, int y) const {
    Uint32 p = 0;
    std::memcpy(&p, static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4, 4);
    Rgba8 c;
    SDL_GetRGB(p, surface->format, &c.r, &c.g, &c.b);
    c.a = 255;
    return c;
  }

  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  Bars bars;
};

std::string Show(Rgba8 c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }

TEST_P(BarsFill, MarginsFillTheBarsAboveAndBelowAndNothingElse) {
  const PixelRect f = GetParam().fit;
  // Above: red on the left half, green on the right. Below: a blue row over a white one.
  bars.Set({Picture(2, 1, {kRed, kGreen}), Picture(1, 2, {kBlue, kWhite})});
  Fill();
  const int left = f.x + 1, right = f.x + f.width - 2;
  for (int y = 0; y < f.y; ++y) {
    EXPECT_EQ(Show(At(left, y)), Show(kRed)) << "above, row " << y;
    EXPECT_EQ(Show(At(right, y)), Show(kGreen)) << "above, row " << y;
  }
  const int below = f.y + f.height, rows = surface->h - below;
  EXPECT_EQ(Show(At(left, below)), Show(kBlue)) << "below, the row next to the screen";
  EXPECT_EQ(Show(At(right, surface->h - 1)), Show(kWhite)) << "below, the last row";
  EXPECT_EQ(Show(At(left, below + rows / 2 - 2)), Show(kBlue));
  for (int y = f.y; y < f.y + f.height; ++y)
    for (int x = 0; x < surface->w; ++x) {
      const bool inside = x >= f.x && x < f.x + f.width;
      ASSERT_EQ(Show(At(x, y)), Show(inside ? kPicture : kBlack)) << x << "," << y;
    }
  // Beside the screen's width, above and below it too: black.
  if (f.x > 0) {
    EXPECT_EQ(Show(At(0, 0)), Show(kBlack));
    EXPECT_EQ(Show(At(surface->w - 1, surface->h - 1)), Show(kBlack));
  }
}

TEST_P(BarsFill, NoMarginsLeaveBlackBarsAndNewMarginsShow) {
  Fill();
  EXPECT_EQ(Show(At(5, 0)), Show(kBlack));
  EXPECT_EQ(Show(At(5, 19)), Show(kBlack));
  // A changed picture (same object, new pixels) shows on the next fill.
  auto above = Picture(1, 1, {kRed});
  bars.Set({above, nullptr});
  Fill();
  EXPECT_EQ(Show(At(5, 0)), Show(kRed));
  above->SetPixel32(0, 0, kGreen);
  bars.Set({above, nullptr});
  Fill();
  EXPECT_EQ(Show(At(5, 0)), Show(kGreen));
  EXPECT_EQ(Show(At(5, 19)), Show(kBlack));
}

const BarsCase kCases[] = {{Way::SurfaceAbgr, {0, 5, 10, 10}},
                           {Way::SurfaceArgb, {0, 5, 10, 10}},
                           {Way::Renderer, {0, 5, 10, 10}},
                           {Way::SurfaceAbgr, {2, 5, 6, 10}},
                           {Way::Renderer, {2, 5, 6, 10}}};

std::string CaseName(const testing::TestParamInfo<BarsCase>& info) {
  const char* ways[] = {"SurfaceAbgr", "SurfaceArgb", "Renderer"};
  return std::string(ways[static_cast<int>(info.param.way)]) + (info.param.fit.x > 0 ? "WithSides" : "");
}

INSTANTIATE_TEST_SUITE_P(Ways, BarsFill, testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace engine
