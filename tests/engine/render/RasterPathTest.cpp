#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/SoftwareRasterizer.h"

namespace engine::test {
namespace {

const char* Name(RasterPath path) {
  switch (path) {
    case RasterPath::Scalar:
      return "scalar";
    case RasterPath::Sse2:
      return "SSE2";
    case RasterPath::Avx2:
      return "AVX2";
    case RasterPath::Neon:
      return "NEON";
  }
  return "?";
}

// Puts the widest path back whatever a test asked for.
struct PathGuard {
  ~PathGuard() { SoftwareRasterizer::UsePath(SoftwareRasterizer::Paths().back()); }
};

std::uint32_t Next(std::uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return seed >> 8;
}

// Pixels already drawn: premultiplied, every alpha from clear to opaque.
std::vector<std::uint32_t> Background(int stride, int height) {
  std::vector<std::uint32_t> words(static_cast<std::size_t>(stride) * height);
  std::uint32_t seed = 7;
  for (std::uint32_t& w : words) {
    const std::uint32_t a = Next(seed) % 4 == 0 ? 255 : Next(seed) % 256;
    const auto channel = [&] { return a == 0 ? 0 : Next(seed) % (a + 1); };
    w = channel() | channel() << 8 | channel() << 16 | a << 24;
  }
  return words;
}

// A picture with detail in every channel, clear texels at the ends of some
// rows (as a round sprite has) and every alpha; RGB24 is opaque throughout.
Texture Picture(int w, int h, TextureFormat format) {
  Texture t(w, h, format);
  std::uint32_t seed = static_cast<std::uint32_t>(w * 31 + h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool clear = format == TextureFormat::RGBA32 && (x < y % 5 || x >= w - y % 3);
      const auto byte = [&] { return static_cast<std::uint8_t>(Next(seed)); };
      t.SetPixel32(x, y, {byte(), byte(), byte(), clear ? std::uint8_t{0} : byte()});
    }
  return t;
}

// Two triangles over the rectangle [x0, x1) x [y0, y1), turned by `turn`
// radians about its centre, with the whole texture over it.
std::vector<RasterVertex> Quad(float x0, float y0, float x1, float y1, Rgba8 color, float turn = 0) {
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, c = std::cos(turn), s = std::sin(turn);
  const auto at = [&](float x, float y, float u, float v) {
    return RasterVertex{cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c, u, v, color};
  };
  const RasterVertex tl = at(x0, y0, 0, 0), tr = at(x1, y0, 1, 0), bl = at(x0, y1, 0, 1), br = at(x1, y1, 1, 1);
  return {tl, tr, br, tl, br, bl};
}

constexpr int kWidth = 97, kHeight = 61, kStride = 101;
constexpr RasterRect kAll{0, 0, kWidth, kHeight};
constexpr Rgba8 kWhite{255, 255, 255, 255};

struct Pictures {
  Texture blendedTexture = Picture(37, 23, TextureFormat::RGBA32);
  Texture opaqueTexture = Picture(29, 19, TextureFormat::RGB24);
  RasterImage blended, opaque, nearest;
  Pictures() {
    blended.Assign(blendedTexture);
    opaque.Assign(opaqueTexture);
    nearest.Assign(blendedTexture);
    nearest.bilinear = false;
  }
};

using DrawFn = std::function<void(SoftwareRasterizer&, RasterTarget, const Pictures&)>;

// Every kind of draw the rasterizer has, each through every path this build
// and processor have, over the same pixels: the pixels must come out the
// same to the bit, since the game's frames (and the golden replay's
// pictures) must not depend on the processor that drew them.
TEST(RasterPaths, EveryPathDrawsTheSamePixels) {
  PathGuard guard;
  const std::vector<RasterPath> paths = SoftwareRasterizer::Paths();
  std::string names;
  for (RasterPath p : paths) names += std::string(names.empty() ? "" : ", ") + Name(p);
  std::printf("rasterizer paths compared: %s\n", names.c_str());
#if defined(__SSE2__) || defined(__aarch64__)
  EXPECT_GE(paths.size(), 2u) << "the SIMD rows are compared with the scalar ones";
#endif

  const Pictures pictures;
  struct Case {
    const char* what;
    DrawFn draw;
  } cases[] = {
      {"opaque, texel for pixel", [](SoftwareRasterizer& r, RasterTarget t,
                                     const Pictures& p) { r.Draw(t, &p.opaque, Quad(5, 3, 34, 22, kWhite), kAll); }},
      {"opaque, tinted opaque (stored)",
       [](SoftwareRasterizer& r, RasterTarget t, const Pictures& p) {
         r.Draw(t, &p.opaque, Quad(5, 3, 34, 22, {200, 120, 40, 255}), kAll);
       }},
      {"blended, texel for pixel", [](SoftwareRasterizer& r, RasterTarget t,
                                      const Pictures& p) { r.Draw(t, &p.blended, Quad(11, 7, 48, 30, kWhite), kAll); }},
      {"blended, tinted by alpha",
       [](SoftwareRasterizer& r, RasterTarget t, const Pictures& p) {
         r.Draw(t, &p.blended, Quad(11, 7, 48, 30, {255, 255, 255, 150}), kAll);
       }},
      {"blended, tinted",
       [](SoftwareRasterizer& r, RasterTarget t, const Pictures& p) {
         r.Draw(t, &p.blended, Quad(11, 7, 48, 30, {90, 200, 250, 170}), kAll);
       }},
      {"opaque, tinted with alpha",
       [](SoftwareRasterizer& r, RasterTarget t, const Pictures& p) {
         r.Draw(t, &p.opaque, Quad(40, 20, 69, 39, {250, 100, 180, 99}), kAll);
       }},
      {"rows of every length from 1 to 19, clipped",
       [](SoftwareRasterizer& r, RasterTarget t, const Pictures& p) {
         for (int n = 1; n <= 19; ++n) {
           const auto x = static_cast<float>(n * 4 - 37), y = static_cast<float>(n * 3 - 14);
           r.Draw(t, &p.blended, Quad(x, y, x + 37, y + 23, {255, 230, 200, 220}), {0, 0, n * 5, kHeight});
         }
       }},
      {"scaled up, sampled",
       [](SoftwareRasterizer& r, RasterTarget t, const Pictures& p) {
         r.keepScaledCopies = false;
         r.Draw(t, &p.blended, Quad(3, 2, 91, 57, {255, 255, 255, 200}), kAll);
       }},
      {"scaled down, tinted, sampled",
       [](SoftwareRasterizer& r, RasterTarget t, const Pictures& p) {
         r.keepScaledCopies = false;
         r.Draw(t, &p.blended, Quad(9, 4, 30, 17, {120, 255, 60, 255}), kAll);
       }},
      {"opaque scaled (stored)",
       [](SoftwareRasterizer& r, RasterTarget t, const Pictures& p) {
         r.keepScaledCopies = false;
         r.Draw(t, &p.opaque, Quad(-6, -3, 80, 50, kWhite), kAll);
       }},
      {"scaled, nearest texel",
       [](SoftwareRasterizer& r, RasterTarget t, const Pictures& p) {
         r.keepScaledCopies = false;
         r.Draw(t, &p.nearest, Quad(2, 1, 75, 58, kWhite), kAll);
       }},
      {"scaled, from the copy kept from the frame before",
       [](SoftwareRasterizer& r, RasterTarget t, const Pictures& p) {
         for (int frame = 0; frame < 3; ++frame) {
           r.Draw(t, &p.blended, Quad(4.5f, 2.25f, 61.5f, 44.75f, {255, 240, 220, 230}), kAll);
           r.NextFrame();
         }
       }},
      {"sub-pixel place at its size",
       [](SoftwareRasterizer& r, RasterTarget t, const Pictures& p) {
         r.keepScaledCopies = false;
         r.Draw(t, &p.blended, Quad(20.37f, 10.61f, 57.37f, 33.61f, kWhite), kAll);
         r.Draw(t, &p.opaque, Quad(50.5f, 30.5f, 79.5f, 49.5f, {255, 200, 100, 255}), kAll);
       }},
      {"rotated",
       [](SoftwareRasterizer& r, RasterTarget t, const Pictures& p) {
         r.Draw(t, &p.blended, Quad(20, 8, 70, 50, {255, 255, 255, 210}, 0.52f), kAll);
         r.Draw(t, &p.opaque, Quad(50, 20, 90, 55, kWhite, -1.1f), {10, 5, 90, 58});
         r.Draw(t, &p.nearest, Quad(5, 30, 35, 58, {80, 160, 240, 255}, 2.0f), kAll);
       }},
      {"turned, wider than a column of the turned draw",
       [](SoftwareRasterizer& r, RasterTarget t, const Pictures& p) {
         r.Draw(t, &p.blended, Quad(-12, -9, 108, 71, {255, 255, 255, 190}, 0.3f), kAll);
       }},
      {"colours blended across a triangle",
       [](SoftwareRasterizer& r, RasterTarget t, const Pictures& p) {
         const RasterVertex corners[] = {{3.3f, 2.1f, 0, 0, {255, 0, 0, 255}},
                                         {90.2f, 12.7f, 1, 0.2f, {0, 255, 0, 128}},
                                         {30.6f, 58.4f, 0.3f, 1, {0, 0, 255, 40}}};
         r.Draw(t, &p.blended, corners, kAll);
         r.Draw(t, nullptr, corners, {40, 0, kWidth, kHeight});
       }},
      {"plain colour rectangles",
       [](SoftwareRasterizer& r, RasterTarget t, const Pictures&) {
         r.Draw(t, nullptr, Quad(7.6f, 5.2f, 60.1f, 40.9f, {30, 60, 90, 255}), kAll);
         r.Draw(t, nullptr, Quad(30, 20, 95, 59, {200, 50, 10, 77}), kAll);
       }},
      {"composed and stretched",
       [](SoftwareRasterizer&, RasterTarget t, const Pictures& p) {
         SoftwareRasterizer::Compose(t, p.blended, -5, 30, kAll);
         SoftwareRasterizer::Compose(t, p.opaque, 70, -4, kAll);
         SoftwareRasterizer::Stretch(t, {30, 10, 93, 47}, p.opaque);
       }},
      {"red and blue swapped (a window's other byte order), rows of every length",
       [](SoftwareRasterizer&, RasterTarget t, const Pictures&) {
         for (int y = 0; y < kHeight; ++y) SoftwareRasterizer::SwapRedBlue(t, {y % 9, y, y % 9 + y, y + 1});
       }},
  };

  const std::vector<std::uint32_t> before = Background(kStride, kHeight);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint32_t> scalar;
    for (RasterPath path : paths) {
      SoftwareRasterizer::UsePath(path);
      SoftwareRasterizer rasterizer;
      std::vector<std::uint32_t> pixels = before;
      c.draw(rasterizer, {pixels.data(), kWidth, kHeight, kStride}, pictures);
      if (path == RasterPath::Scalar) {
        scalar = pixels;
        EXPECT_NE(pixels, before) << "the draw changed nothing";
        continue;
      }
      int wrong = 0;
      for (std::size_t i = 0; i < pixels.size(); ++i)
        if (pixels[i] != scalar[i] && wrong++ < 3)
          ADD_FAILURE() << Name(path) << " at (" << i % kStride << ", " << i / kStride << "): " << std::hex << pixels[i]
                        << ", scalar " << scalar[i];
      EXPECT_EQ(wrong, 0) << Name(path) << " pixels unlike the scalar path's";
    }
  }
}

// A wide draw at another size is sampled a row of texels at a time (across
// once for every pixel row that reads it, then down); a narrow one samples
// each pixel from its four texels. Both must give the same pixels, so a
// draw cut by a clip, or drawn wide, looks the same wherever it is cut.
TEST(RasterPaths, AWideScaledDrawGivesThePixelsOfTheSameDrawInNarrowStrips) {
  PathGuard guard;
  const Pictures pictures;
  struct Case {
    const char* what;
    const RasterImage* image;
    std::vector<RasterVertex> corners;
  } cases[] = {
      {"enlarged, blended, tinted by alpha", &pictures.blended, Quad(-3.3f, 1.7f, 95.2f, 58.9f, {255, 255, 255, 170})},
      {"enlarged a little, opaque (stored)", &pictures.opaque, Quad(2.5f, 3.25f, 40.5f, 28.75f, kWhite)},
      {"shrunk, tinted", &pictures.blended, Quad(1.1f, 0.6f, 30.9f, 18.2f, {90, 200, 250, 210})},
      {"nearest texel", &pictures.nearest, Quad(0, 0, 96, 60, kWhite)},
      {"enlarged many times (a mask over the screen)", &pictures.opaque, Quad(-40, -30, 400, 300, {20, 10, 30, 150})},
  };
  const std::vector<std::uint32_t> before = Background(kStride, kHeight);
  for (RasterPath path : SoftwareRasterizer::Paths())
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", " + Name(path));
      SoftwareRasterizer::UsePath(path);
      SoftwareRasterizer rasterizer;
      rasterizer.keepScaledCopies = false;
      std::vector<std::uint32_t> wide = before, strips = before;
      rasterizer.Draw({wide.data(), kWidth, kHeight, kStride}, c.image, c.corners, kAll);
      for (int x = 0; x < kWidth; x += 5)
        rasterizer.Draw({strips.data(), kWidth, kHeight, kStride}, c.image, c.corners, {x, 0, x + 5, kHeight});
      EXPECT_NE(wide, before) << "the draw changed nothing";
      int wrong = 0;
      for (std::size_t i = 0; i < wide.size(); ++i)
        if (wide[i] != strips[i] && wrong++ < 3)
          ADD_FAILURE() << "at (" << i % kStride << ", " << i / kStride << "): " << std::hex << wide[i]
                        << ", in strips " << strips[i];
      EXPECT_EQ(wrong, 0);
    }
}

// A picture of one colour throughout (a dimming mask) gives that colour at
// every sample, so it is drawn without sampling; the pixels must be those
// of sampling it, turned or not, at the edges too.
TEST(RasterPaths, APictureOfOneColourDrawsAsItsSamplesWould) {
  PathGuard guard;
  struct Colour {
    const char* what;
    Rgba8 texel;
    TextureFormat format;
  } colours[] = {
      {"see-through", {58, 37, 64, 153}, TextureFormat::RGBA32},
      {"opaque", {200, 120, 40, 255}, TextureFormat::RGB24},
  };
  for (const Colour& colour : colours) {
    Texture texture(8, 8, colour.format);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) texture.SetPixel32(x, y, colour.texel);
    RasterImage plain;
    plain.Assign(texture);
    ASSERT_TRUE(plain.uniform()) << colour.what;
    // The same words read as a layer's, which are never taken for one colour.
    std::vector<std::uint32_t> words(64);
    std::memcpy(words.data(), plain.bytes(), words.size() * 4);
    RasterImage sampled;
    sampled.View(words.data(), 8, 8, plain.opaque());
    ASSERT_FALSE(sampled.uniform());
    const Texture varied = Picture(8, 8, TextureFormat::RGBA32);
    RasterImage detail;
    detail.Assign(varied);
    EXPECT_FALSE(detail.uniform());
    for (const float turn : {0.0f, 0.4f, -0.79f})
      for (const Rgba8 tint : {kWhite, Rgba8{255, 255, 255, 140}, Rgba8{100, 200, 30, 220}})
        for (RasterPath path : SoftwareRasterizer::Paths()) {
          SCOPED_TRACE(std::string(colour.what) + ", " + Name(path) + ", turned " + std::to_string(turn));
          SoftwareRasterizer::UsePath(path);
          SoftwareRasterizer rasterizer;
          rasterizer.keepScaledCopies = false;
          const std::vector<RasterVertex> corners = Quad(-20, -15, 117, 80, tint, turn);
          std::vector<std::uint32_t> fast = Background(kStride, kHeight), slow = fast;
          rasterizer.Draw({fast.data(), kWidth, kHeight, kStride}, &plain, corners, {3, 2, 90, 59});
          rasterizer.Draw({slow.data(), kWidth, kHeight, kStride}, &sampled, corners, {3, 2, 90, 59});
          EXPECT_EQ(fast, slow);
        }
  }
}

// Texture coordinates far beyond the picture (a sprite scrolled a long way,
// a broken animation curve) are clamped to its edge, as the GPU clamps them:
// the texel of the edge they lie beyond on every path and every processor.
// Converting such a coordinate to a whole texel without clamping it first
// gave the far edge on x86-64 and the near one on ARM64.
TEST(RasterPaths, CoordinatesFarBeyondThePictureTakeItsEdgeOnEveryPath) {
  PathGuard guard;
  Texture texture(4, 2, TextureFormat::RGB24);
  const Rgba8 left{200, 10, 10, 255}, middle{90, 90, 90, 255}, right{10, 10, 200, 255};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) texture.SetPixel32(x, y, x == 0 ? left : x == 3 ? right : middle);
  RasterImage bilinear, nearest;
  bilinear.Assign(texture);
  nearest.Assign(texture);
  nearest.bilinear = false;
  const auto word = [](Rgba8 c) {
    return static_cast<std::uint32_t>(c.r) | c.g << 8 | c.b << 16 | static_cast<std::uint32_t>(c.a) << 24;
  };
  struct Case {
    const char* what;
    float u0, u1;
    bool bilinear;
    Rgba8 edge;
  } cases[] = {
      {"far right, bilinear", 3e9f, 4e9f, true, right},
      {"far left, bilinear", -4e9f, -3e9f, true, left},
      {"far right, nearest", 3e9f, 4e9f, false, right},
      {"far left, nearest", -4e9f, -3e9f, false, left},
      {"right, near the largest float", 1e37f, 5e37f, true, right},
  };
  // Straight (a rectangle's sampled rows) and turned a little (the
  // triangles' samples), over more than the whole target.
  for (const Case& c : cases)
    for (float turn : {0.0f, 0.01f})
      for (RasterPath path : SoftwareRasterizer::Paths()) {
        SCOPED_TRACE(std::string(c.what) + (turn != 0 ? ", turned, " : ", ") + Name(path));
        SoftwareRasterizer::UsePath(path);
        SoftwareRasterizer rasterizer;
        std::vector<std::uint32_t> pixels(16 * 4, 0);
        std::vector<RasterVertex> corners = Quad(-4, -4, 20, 8, kWhite, turn);
        for (RasterVertex& corner : corners) corner.u = corner.u == 0 ? c.u0 : c.u1;
        rasterizer.Draw({pixels.data(), 16, 4, 16}, c.bilinear ? &bilinear : &nearest, corners, {0, 0, 16, 4});
        int wrong = 0;
        for (std::uint32_t p : pixels) wrong += p != word(c.edge);
        EXPECT_EQ(wrong, 0) << "first pixel " << std::hex << pixels[0];
      }
}

}  // namespace
}  // namespace engine::test
