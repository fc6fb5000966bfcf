#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/core/Canvas.h"
#include "engine/core/Engine.h"
#include "engine/platform/png/Png.h"
#include "engine/platform/sdl/Letterbox.h"
#include "engine/platform/sdl/SdlGpuRenderBackend.h"
#include "engine/platform/sdl/SdlRenderBackend.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/Image.h"
#include "engine/render/RectClip.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Text.h"

namespace engine {
namespace {

// A soft disc of white with alpha, like the game's dots and buttons.
std::shared_ptr<Texture> Disc(int size) {
  auto t = std::make_shared<Texture>(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f);
      t->SetPixel(x, y, {1, 1, 1, Clamp01(size / 2.0f - d)});
    }
  return t;
}

// An opaque picture with detail at every scale.
std::shared_ptr<Texture> Picture(int w, int h) {
  auto t = std::make_shared<Texture>(w, h, TextureFormat::RGB24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t->SetPixel32(x, y,
                    {static_cast<std::uint8_t>(x * 255 / w), static_cast<std::uint8_t>(y * 255 / h),
                     static_cast<std::uint8_t>((x / 20 + y / 20) % 2 ? 200 : 90), 255});
  return t;
}

// A 4 x 4 checker drawn with the nearest texel.
std::shared_ptr<Texture> Checker() {
  auto t = std::make_shared<Texture>(4, 4);
  t->filterMode = FilterMode::Point;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) t->SetPixel(x, y, (x + y) % 2 ? Color{0.9f, 0.2f, 0.2f, 1} : Color{1, 1, 1, 0.5f});
  return t;
}

// A strand of hair from corner to corner with clear margins all round,
// opaque with a soft rim, its colour changing along both axes: a quad cut
// short of its texels, or shifted, shows.
std::shared_ptr<Texture> Strand(int size, FilterMode filter = FilterMode::Bilinear) {
  auto t = std::make_shared<Texture>(size, size);
  t->filterMode = filter;
  const int lo = size / 9, hi = size - 1 - size / 7;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int off = std::abs(x - (size - 1 - y));
      const bool in = x >= lo && x <= hi && y >= lo + 1 && y <= hi && off <= size / 5;
      const float a = !in ? 0 : off == size / 5 || x == lo || y == hi ? 0.5f : 1;
      t->SetPixel(x, y, {static_cast<float>(x) / size, 1 - static_cast<float>(y) / size, 0.6f, a});
    }
  return t;
}

// A burst of bits: quads of one texture, in screen pixels, as one draw.
class Bits : public Graphic {
 public:
  std::shared_ptr<Texture> texture;
  std::vector<Quad> quads;
  void Draw(DrawContext& context) const override { context.DrawScreenQuads(texture.get(), quads); }
};

struct Textures {
  std::shared_ptr<Texture> disc = Disc(64), picture = Picture(540, 960), checker = Checker();
};

// One scene with every kind of draw: an opaque picture scaled to the whole
// screen, tinted and faded sprites at and off their size, a turned one, a
// radial fill, a sliced panel, text, a clipped scroll of items.
void BuildScene(Engine& e, const Textures& t) {
  SceneObject& canvas = e.CreateObject("Canvas");
  canvas.Add<Canvas>();
  auto image = [&](SceneObject& parent, Vec2 at, Vec2 size, Color color, std::shared_ptr<Texture> texture) -> Image& {
    SceneObject& o = e.CreateObject("Image", &parent);
    o.SetAnchoredPosition(at);
    o.SetAnchoredSize(size);
    Image& i = o.Add<Image>();
    i.color = color;
    if (texture) i.sprite = Sprite::Create(texture);
    return i;
  };
  image(canvas, {0, 0}, {1080, 1920}, Color::White(), t.picture);
  image(canvas, {-300, 600}, {64, 64}, Color::White(), t.disc);
  image(canvas, {-150, 600}, {150, 150}, {1, 0.5f, 0.2f, 1}, t.disc);
  image(canvas, {100, 600}, {37, 37}, {0.2f, 0.4f, 1, 0.7f}, t.disc);
  image(canvas, {300, 600}, {200, 120}, Color::White(), t.checker);
  image(canvas, {0, 300}, {300, 200}, {0.3f, 0.9f, 0.4f, 0.5f}, nullptr).object().SetLocalRotation(25);
  Image& fill = image(canvas, {-300, 0}, {260, 260}, {0.9f, 0.8f, 0.1f, 1}, t.disc);
  fill.type = Image::Type::Filled;
  fill.fillAmount = 0.62f;
  auto panel = Sprite::Create(t.disc);
  panel->border = {24, 24, 24, 24};
  Image& sliced = image(canvas, {250, 0}, {400, 180}, {1, 1, 1, 0.9f}, nullptr);
  sliced.sprite = panel;
  sliced.type = Image::Type::Sliced;
  SceneObject& label = e.CreateObject("Label", &canvas);
  label.SetAnchoredPosition({0, -300});
  label.SetAnchoredSize({900, 160});
  Text& text = label.Add<Text>();
  text.text = "Snip Salon 新手教程";
  text.fontSize = 90;
  text.bold = true;
  text.color = Color::Bytes(85, 58, 92);
  Image& view = image(canvas, {0, -650}, {700, 200}, {1, 1, 1, 0.4f}, nullptr);
  view.object().Add<RectClip>();
  for (int i = 0; i < 5; ++i)
    image(view.object(), {-400 + i * 200.0f, 0}, {180, 180}, {0.2f, 0.1f * i, 0.6f, 1}, t.disc);
}

struct Difference {
  double mean = 0;  // of every channel
  double far = 0;   // share of pixels with a channel off by more than 24
};

Difference Compare(const Texture& a, const Texture& b) {
  Difference d;
  std::size_t far = 0, sum = 0;
  const auto pa = a.pixels(), pb = b.pixels();
  for (std::size_t i = 0; i < pa.size(); i += 4) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      const int diff = std::abs(pa[i + c] - pb[i + c]);
      sum += diff;
      worst = std::max(worst, diff);
    }
    far += worst > 24;
  }
  d.mean = static_cast<double>(sum) / (pa.size() / 4 * 3);
  d.far = static_cast<double>(far) / (pa.size() / 4);
  return d;
}

// The window's pixels as drawn (before they are shown).
std::vector<std::uint8_t> WindowPixels(SDL_Renderer* renderer) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), w * 4) != 0) out.clear();
  return out;
}

// The window's pixels against a logical frame: each pixel of the screen's
// place in the window against the frame's pixel under its centre.
Difference CompareWindow(const std::vector<std::uint8_t>& shown, int w, int h, const Texture& frame) {
  const PixelRect fit = FitRect({static_cast<float>(w), static_cast<float>(h)},
                                {static_cast<float>(frame.width()), static_cast<float>(frame.height())});
  const float scale = static_cast<float>(fit.width) / static_cast<float>(frame.width());
  Difference d;
  std::size_t far = 0, sum = 0, n = 0;
  for (int y = fit.y; y < fit.y + fit.height; ++y)
    for (int x = fit.x; x < fit.x + fit.width; ++x) {
      const int lx = static_cast<int>((x - fit.x + 0.5f) / scale), top = static_cast<int>((y - fit.y + 0.5f) / scale);
      const Rgba8 want = frame.GetPixel32(lx, frame.height() - 1 - top);
      const std::uint8_t* got = &shown[(static_cast<std::size_t>(y) * w + x) * 4];
      const int diff[3] = {std::abs(got[0] - want.r), std::abs(got[1] - want.g), std::abs(got[2] - want.b)};
      sum += diff[0] + diff[1] + diff[2];
      far += std::max({diff[0], diff[1], diff[2]}) > 48;
      ++n;
    }
  d.mean = static_cast<double>(sum) / (n * 3);
  d.far = static_cast<double>(far) / n;
  return d;
}

// Xvfb's GL is llvmpipe, which rasterizes on the CPU: a window left to
// choose draws in software there, one asked for the GPU does not.
TEST(WindowChoice, AutoLeavesACpuRasterizerForTheSoftwareWindow) {
  std::unique_ptr<SdlWindow> chosen = SdlWindow::Open({1080, 1920}, "auto test", WindowDrawing::Auto);
  ASSERT_TRUE(chosen) << "no window: is there an X display?";
  EXPECT_FALSE(chosen->accelerated());
  EXPECT_EQ(chosen->screen()->renderer, nullptr) << "the software window shows frames on its own surface";
  chosen.reset();
  std::unique_ptr<SdlWindow> forced = SdlWindow::Open({1080, 1920}, "gpu test", WindowDrawing::Gpu);
  ASSERT_TRUE(forced);
  EXPECT_TRUE(forced->accelerated());
}

class GpuDrawing : public testing::Test {
 protected:
  void SetUp() override {
    window = SdlWindow::Open({1080, 1920}, "gpu test", WindowDrawing::Gpu);
    ASSERT_TRUE(window) << "no window: is there an X display?";
    ASSERT_TRUE(window->accelerated()) << "no accelerated renderer (Mesa's OpenGL is expected under Xvfb)";
  }
  std::unique_ptr<SdlWindow> window;
  Textures textures;
};

TEST_F(GpuDrawing, SamePictureAsSoftware) {
  Texture frames[2], corners[2];
  for (int gpu = 0; gpu < 2; ++gpu) {
    Engine e;
    RenderSystem& render = e.EmplaceSystem<RenderSystem>(std::make_unique<SdlRenderBackend>());
    if (gpu) render.SetBackend(std::make_unique<SdlGpuRenderBackend>(window->screen()));
    render.clearColor = {0.1f, 0.1f, 0.1f, 1};
    BuildScene(e, textures);
    render.Render(e);
    frames[gpu] = render.CaptureScreen({{0, 0}, {1080, 1920}});
    // A part reaching past the top-right corner: what lies outside stays black.
    corners[gpu] = render.CaptureScreen({{780, 1620}, {400, 400}});
  }
  EXPECT_LT(Compare(corners[0], corners[1]).mean, 1.0);
  EXPECT_EQ(corners[1].GetPixel32(350, 350), (Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(corners[1].GetPixel32(10, 10), frames[1].GetPixel32(790, 1630));
  const Difference d = Compare(frames[0], frames[1]);
  std::printf("software against gpu: mean difference %.3f of 255 a channel, %.3f %% of pixels off by more than 24\n",
              d.mean, d.far * 100);
  EXPECT_LT(d.mean, 1.0);
  EXPECT_LT(d.far, 0.005);
  // Spot checks that would catch a flipped or shifted frame.
  for (Vec2 p : {Vec2{540, 1560}, Vec2{50, 50}, Vec2{1000, 1800}, Vec2{240, 960}}) {
    const Rgba8 s = frames[0].GetPixel32(int(p.x), int(p.y)), g = frames[1].GetPixel32(int(p.x), int(p.y));
    EXPECT_NEAR(s.r, g.r, 3) << p.x << ", " << p.y;
    EXPECT_NEAR(s.g, g.g, 3) << p.x << ", " << p.y;
    EXPECT_NEAR(s.b, g.b, 3) << p.x << ", " << p.y;
  }
}

// A capture of a square inside a screen-size picture, as the win panel's
// photo is taken: the picture goes to a small window at half size, so the
// capture draws it from a whole-size copy of just the texels it needs, and
// the quad reaching far past them must still show them.
TEST_F(GpuDrawing, ACaptureInsideALargePictureShowsItsPixels) {
  Texture parts[2];
  for (int gpu = 0; gpu < 2; ++gpu) {
    Engine e;
    RenderSystem& render = e.EmplaceSystem<RenderSystem>(std::make_unique<SdlRenderBackend>());
    if (gpu) render.SetBackend(std::make_unique<SdlGpuRenderBackend>(window->screen()));
    SceneObject& canvas = e.CreateObject("Canvas");
    canvas.Add<Canvas>();
    SceneObject& back = e.CreateObject("Background", &canvas);
    back.SetAnchoredSize({1080, 1920});
    back.Add<Image>().sprite = Sprite::Create(Picture(1080, 1920));
    render.Render(e);
    if (gpu) {
      ASSERT_EQ(static_cast<SdlGpuRenderBackend&>(render.backend()).textureShrink(), 2);
    }
    parts[gpu] = render.CaptureScreen({{160, 430}, {756, 756}});
  }
  EXPECT_LT(Compare(parts[0], parts[1]).mean, 1.0);
  for (Vec2 p : {Vec2{5, 5}, Vec2{378, 378}, Vec2{750, 750}}) {
    const Rgba8 s = parts[0].GetPixel32(int(p.x), int(p.y)), g = parts[1].GetPixel32(int(p.x), int(p.y));
    EXPECT_NEAR(s.r, g.r, 3) << p.x << ", " << p.y;
    EXPECT_NEAR(s.b, g.b, 3) << p.x << ", " << p.y;
  }
}

// A window at half the screen's size or less gets large pictures at half
// their size: it shows what a whole-size upload shows, within what sampling
// at a smaller size changes, and captures still read them whole (above). A
// window that grows past half gets them whole again.
TEST_F(GpuDrawing, LargePicturesGoSmallerToASmallWindowAndWholeAgainWhenItGrows) {
  Engine e;
  RenderSystem& render = e.EmplaceSystem<RenderSystem>(std::make_unique<SdlRenderBackend>());
  BuildScene(e, textures);
  render.Render(e);
  const Texture frame = render.CaptureScreen({{0, 0}, {1080, 1920}});
  render.SetBackend(std::make_unique<SdlGpuRenderBackend>(window->screen()));
  auto& gpu = static_cast<SdlGpuRenderBackend&>(render.backend());
  SDL_Renderer* renderer = window->screen()->renderer;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  ASSERT_LE(h * 2, 1920) << "the window is expected at most half the screen's height";
  render.Render(e);
  EXPECT_EQ(gpu.textureShrink(), 2);
  const Difference smaller = CompareWindow(WindowPixels(renderer), w, h, frame);

  const std::uint64_t uploads = gpu.uploads();
  SDL_SetWindowSize(window->screen()->window, 600, 1010);
  for (int i = 0; i < 50; ++i) {  // until the X server has resized it and the driver has taken the size
    SDL_PumpEvents();
    SDL_Delay(10);
    render.Render(e);
    SDL_RenderPresent(renderer);
    SDL_GetRendererOutputSize(renderer, &w, &h);
    if (w == 600 && h == 1010) break;
  }
  ASSERT_EQ(h, 1010);
  render.Render(e);
  EXPECT_EQ(gpu.textureShrink(), 1);
  EXPECT_GT(gpu.uploads(), uploads) << "the pictures are uploaded again, whole";
  const Difference whole = CompareWindow(WindowPixels(renderer), w, h, frame);
  std::printf(
      "window against the logical frame: mean %.3f, %.3f %% far with pictures at half size; "
      "mean %.3f, %.3f %% far whole\n",
      smaller.mean, smaller.far * 100, whole.mean, whole.far * 100);
  EXPECT_LT(smaller.mean, whole.mean + 1.5);
  EXPECT_LT(smaller.far, whole.far + 0.01);
}

// Every change between frames shows as a fresh backend draws the frame:
// nothing of an earlier frame stays behind.
TEST_F(GpuDrawing, EveryChangeShowsAsAFreshBackendDrawsTheFrame) {
  Engine e;
  RenderSystem& render = e.EmplaceSystem<RenderSystem>(std::make_unique<SdlRenderBackend>());
  render.SetBackend(std::make_unique<SdlGpuRenderBackend>(window->screen()));
  BuildScene(e, textures);
  SceneObject& canvas = *e.Find("Canvas");
  SceneObject &small = canvas.Child(1), &big = canvas.Child(2), &faded = canvas.Child(3), &turned = canvas.Child(5);
  SceneObject &label = canvas.Child(8), &scrolled = canvas.Child(9).Child(0);
  // An opaque plain panel over the discs, hidden at first.
  SceneObject& panel = e.CreateObject("Panel", &canvas);
  panel.SetAnchoredPosition({-150, 600});
  panel.SetAnchoredSize({300, 200});
  panel.Add<Image>().color = {0.5f, 0.2f, 0.7f, 1};
  panel.SetActive(false);
  // A picture with soft edges and an opaque middle over them, hidden at first.
  SceneObject& soft = e.CreateObject("Soft", &canvas);
  soft.SetAnchoredPosition({-150, 600});
  soft.SetAnchoredSize({520, 520});
  soft.Add<Image>().sprite = Sprite::Create(textures.disc);
  soft.SetActive(false);
  // Bits of a burst at opposite corners of the screen.
  Bits& bits = e.CreateObject("Bits", &canvas).Add<Bits>();
  bits.texture = Strand(28);
  for (Vec2 at : {Vec2{60, 1800}, Vec2{1000, 80}, Vec2{990, 120}})
    bits.quads.push_back({at, at + Vec2{18, 18}, {0, 0}, {1, 1}, {240, 220, 200, 230}});
  for (int i = 0; i < 3; ++i) render.Render(e);

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"a sprite moves",
       [&] {
         big.SetAnchoredPosition({-160, 520});
       }},
      {"a sprite hides", [&] { turned.SetActive(false); }},
      {"a text changes", [&] { label.Require<Text>().text = "Cut!"; }},
      {"a sprite fades", [&] { faded.Require<Image>().color.a = 0.3f; }},
      {"a texture's pixels change",
       [&] {
         textures.checker->SetPixel(0, 0, Color{0, 0, 1, 1});
       }},
      {"the draw order changes", [&] { small.SetAsLastSibling(); }},
      {"a clipped item scrolls",
       [&] {
         scrolled.SetAnchoredPosition({-330, 40});
       }},
      {"a hidden sprite shows again", [&] { turned.SetActive(true); }},
      {"a bit of a burst moves: its old place and its new one change, not those between",
       [&] {
         bits.quads[1].min += Vec2{-30, 14}, bits.quads[1].max += Vec2{-30, 14};
       }},
      {"a burst loses a bit and gains one",
       [&] {
         bits.quads.erase(bits.quads.begin());
         bits.quads.push_back({{500, 900}, {512, 912}, {0, 0}, {1, 1}, {240, 220, 200, 230}});
       }},
      {"an opaque panel covers sprites", [&] { panel.SetActive(true); }},
      {"a sprite under it changes",
       [&] {
         big.Require<Image>().color = {0.1f, 0.9f, 0.9f, 1};
       }},
      {"the panel moves off them",
       [&] {
         panel.SetAnchoredPosition({-150, 420});
       }},
      {"a soft-edged picture covers sprites", [&] { soft.SetActive(true); }},
      {"a sprite under its middle changes",
       [&] {
         big.Require<Image>().color = {0.9f, 0.9f, 0.1f, 1};
       }},
      {"a sprite under its edge changes",
       [&] {
         small.SetAnchoredPosition({-360, 420});
       }},
      {"the picture under everything changes",
       [&] {
         canvas.Child(0).Require<Image>().color = {0.8f, 0.9f, 1, 1};
       }},
  };
  // The window's pixels against the same scene through a new backend.
  const auto differing = [&] {
    const std::vector<std::uint8_t> parts = WindowPixels(window->screen()->renderer);
    RenderSystem whole(std::make_unique<SdlGpuRenderBackend>(window->screen()));
    whole.Render(e);
    const std::vector<std::uint8_t> expected = WindowPixels(window->screen()->renderer);
    std::size_t off = parts.empty() ? 1 : 0;
    for (std::size_t i = 0; i < parts.size() && i < expected.size(); ++i) off += parts[i] != expected[i];
    return off;
  };
  for (const Change& change : changes) {
    change.apply();
    render.Render(e);
    EXPECT_EQ(differing(), 0u) << change.what;
  }
  // A veil fading in over everything, then moving, then a draw under it changes.
  SceneObject& veil = e.CreateObject("Veil", &canvas);
  veil.SetAnchoredSize({1080, 1920});
  Image& tint = veil.Add<Image>();
  for (int i = 1; i <= 8; ++i) {
    tint.color = {0.1f, 0.1f, 0.2f, 0.08f * i};
    if (i == 7) veil.SetAnchoredPosition({0, -900});
    if (i == 8) label.Require<Text>().text = "Snip!";
    render.Render(e);
    EXPECT_EQ(differing(), 0u) << "veil frame " << i;
  }
}

// Quads of textures with clear margins, smaller and larger than their
// texels, at part pixels, turned, flipped, of part of a texture, filtered
// and nearest, one at a time and as a burst: cut down to the texels that are
// not clear, they draw what their two triangles drawn whole draw (the same
// triangles in another order are not taken for a quad), in the window and
// in a capture, and what the software backend draws.
TEST_F(GpuDrawing, AQuadCutDownToItsTexelsThatAreNotClearDrawsWhatTheWholeQuadDraws) {
  const std::shared_ptr<Texture> small = Strand(28), nearest = Strand(20, FilterMode::Point), large = Strand(256);
  const auto background = Picture(540, 960);
  struct Piece {
    const Texture* texture;
    Vertex corners[4];
  };
  std::vector<Piece> pieces;
  const auto quad = [&](const Texture* t, Vec2 at, float side, float turn = 0, Vec2 uv0 = {0, 0}, Vec2 uv1 = {1, 1}) {
    const float c = std::cos(turn), s = std::sin(turn);
    const auto corner = [&](float x, float y, Vec2 uv) {
      return Vertex{{at.x + (x * c - y * s) * side, at.y + (x * s + y * c) * side}, uv, {255, 230, 200, 220}};
    };
    pieces.push_back(
        {t, {corner(0, 0, uv0), corner(1, 0, {uv1.x, uv0.y}), corner(1, 1, uv1), corner(0, 1, {uv0.x, uv1.y})}});
  };
  for (int i = 0; i < 6; ++i) {
    const float side = 6.3f * static_cast<float>(1 << i);
    quad(small.get(), {40.3f + 170 * i, 1500.6f}, side);
    // Off the texels' edges: where a pixel's centre falls on one, either
    // texel may be taken.
    quad(nearest.get(), {40.618034f + 170 * i, 1100.271828f}, side);
  }
  quad(large.get(), {100.4f, 200.2f}, 600);
  quad(small.get(), {800.5f, 300.5f}, 220, 0.5f);
  quad(large.get(), {700.2f, 700.7f}, 300, 0, {0.15f, 0.2f}, {0.6f, 0.9f});
  quad(small.get(), {300.2f, 800.7f}, 250, 0, {1, 1}, {0, 0});
  std::vector<Quad> burst;
  for (int i = 0; i < 40; ++i)
    burst.push_back({{30.0f + 25 * i, 1800.0f - 7 * (i % 5)},
                     {30.0f + 25 * i + 10 + i % 9, 1810.0f + i % 9 - 7 * (i % 5)},
                     {0, 0},
                     {1, 1},
                     {250, 250, 240, 200}});
  // A burst of a small picture with no clear margins, its bits larger than
  // its texels: its right and bottom edges show as they do drawn alone.
  const auto opaque = Picture(16, 16);
  std::vector<Quad> wide;
  for (int i = 0; i < 12; ++i)
    wide.push_back(
        {{40.5f + 80 * i, 1700.25f}, {40.5f + 80 * i + 30 + i, 1731.25f + i}, {0, 0}, {1, 1}, {255, 255, 255, 255}});
  const auto draw = [&](RenderBackend& b, bool cut) {
    b.BeginFrame(1080, 1920, {0.2f, 0.3f, 0.4f, 1});
    const Vertex back[4] = {{{0, 0}, {0, 0}, {255, 255, 255, 255}},
                            {{1080, 0}, {1, 0}, {255, 255, 255, 255}},
                            {{1080, 1920}, {1, 1}, {255, 255, 255, 255}},
                            {{0, 1920}, {0, 1}, {255, 255, 255, 255}}};
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3}, kTurned[6] = {0, 1, 2, 2, 3, 0};
    b.DrawGeometry(background.get(), back, kQuad, nullptr);
    for (const Piece& p : pieces) b.DrawGeometry(p.texture, p.corners, cut ? kQuad : kTurned, nullptr);
    for (const auto& [texture, quads] : {std::pair{small.get(), &burst}, std::pair{opaque.get(), &wide}}) {
      if (cut) {
        b.DrawQuads(texture, *quads, nullptr);
        continue;
      }
      std::vector<Vertex> corners;
      std::vector<int> indices;
      for (const Quad& q : *quads) {
        for (int k : kTurned) indices.push_back(static_cast<int>(corners.size()) + k);
        corners.push_back({q.min, q.uvMin, q.color});
        corners.push_back({{q.max.x, q.min.y}, {q.uvMax.x, q.uvMin.y}, q.color});
        corners.push_back({q.max, q.uvMax, q.color});
        corners.push_back({{q.min.x, q.max.y}, {q.uvMin.x, q.uvMax.y}, q.color});
      }
      b.DrawGeometry(texture, corners, indices, nullptr);
    }
    b.EndFrame();
  };
  std::vector<std::uint8_t> shown[2];
  Texture captured[3];
  for (int cut = 0; cut < 2; ++cut) {
    SdlGpuRenderBackend gpu(window->screen());
    // Twice: drawn as a burst, the small strand goes up again padded, its
    // bits as one triangle each, so the second frame draws the pieces of it
    // from the padded texture too.
    draw(gpu, cut);
    draw(gpu, cut);
    ASSERT_EQ(gpu.textureShrink(), 2) << "the large strand goes to this window at half its size";
    shown[cut] = WindowPixels(window->screen()->renderer);
    captured[cut] = Texture(1080, 1920);
    ASSERT_TRUE(gpu.ReadPixels({0, 0, 1080, 1920}, captured[cut], 0, 0));
  }
  SdlRenderBackend software;
  draw(software, true);
  captured[2] = Texture(1080, 1920);
  ASSERT_TRUE(software.ReadPixels({0, 0, 1080, 1920}, captured[2], 0, 0));

  ASSERT_EQ(shown[0].size(), shown[1].size());
  ASSERT_FALSE(shown[0].empty());
  const auto worst = [](std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    int most = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (i % 4 != 3) most = std::max(most, std::abs(a[i] - b[i]));
    return most;
  };
  EXPECT_LE(worst(shown[0], shown[1]), 2) << "in the window";
  EXPECT_LE(worst(captured[0].pixels(), captured[1].pixels()), 2) << "in a capture";
  const Difference d = Compare(captured[1], captured[2]);
  EXPECT_LT(d.mean, 1.0);
  EXPECT_LT(d.far, 0.005);
}

TEST_F(GpuDrawing, TexturesUploadOnceAndTheScreenIsLetterboxed) {
  Engine e;
  RenderSystem& render = e.EmplaceSystem<RenderSystem>(std::make_unique<SdlRenderBackend>());
  render.SetBackend(std::make_unique<SdlGpuRenderBackend>(window->screen()));
  auto& gpu = static_cast<SdlGpuRenderBackend&>(render.backend());
  render.clearColor = {0, 1, 0, 1};
  BuildScene(e, textures);
  e.Find("Image")->SetActive(false);  // the picture: the clear colour shows
  render.Render(e);
  const std::uint64_t first = gpu.uploads();
  for (int i = 0; i < 3; ++i) render.Render(e);
  EXPECT_EQ(gpu.uploads(), first) << "unchanged textures stay on the GPU";
  textures.disc->SetPixel(0, 0, Color::White());
  render.Render(e);
  EXPECT_EQ(gpu.uploads(), first + 1) << "a changed texture is uploaded again";

  // A window wider than the screen's aspect: bars left and right.
  SDL_SetWindowSize(window->screen()->window, 800, 900);
  for (int i = 0; i < 50; ++i) {  // until the X server has resized it
    SDL_PumpEvents();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window->screen()->window, &ww, &wh);
    if (ww == 800 && wh == 900) break;
    SDL_Delay(10);
  }
  // The driver takes the new size once a frame has been shown at it.
  for (int i = 0; i < 40; ++i) {
    SDL_Delay(20);
    render.Render(e);
    SDL_RenderPresent(window->screen()->renderer);
  }
  render.Render(e);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(window->screen()->renderer, &w, &h);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
  ASSERT_EQ(SDL_RenderReadPixels(window->screen()->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), w * 4), 0);
  auto at = [&](int x, int y) {
    return Rgba8{out[(y * w + x) * 4], out[(y * w + x) * 4 + 1], out[(y * w + x) * 4 + 2], 255};
  };
  const int barWidth = (w - h * 1080 / 1920) / 2;
  ASSERT_GT(barWidth, 10) << w << " x " << h;
  EXPECT_EQ(at(barWidth / 2, h / 2), (Rgba8{0, 0, 0, 255})) << "a bar";
  EXPECT_EQ(at(w - barWidth / 2, h / 2), (Rgba8{0, 0, 0, 255})) << "a bar";
  EXPECT_EQ(at(barWidth + 3, 3), (Rgba8{0, 255, 0, 255})) << "the screen's top-left corner";
  // Captures still read the logical frame.
  EXPECT_EQ(render.CaptureScreen({{0, 0}, {1080, 1920}}).width(), 1080);
  EXPECT_EQ(render.ReadPixel({2, 2}), (Color{0, 1, 0, 1}));
}

// A head of dots of one texture is one draw call, a burst of bits another,
// a clipped item breaks the run; nothing is uploaded again while unchanged.
TEST_F(GpuDrawing, DrawsOfOneTextureGoAsOneDrawCall) {
  Engine e;
  RenderSystem& render = e.EmplaceSystem<RenderSystem>(std::make_unique<SdlRenderBackend>());
  render.SetBackend(std::make_unique<SdlGpuRenderBackend>(window->screen()));
  auto& gpu = static_cast<SdlGpuRenderBackend&>(render.backend());
  SceneObject& canvas = e.CreateObject("Canvas");
  canvas.Add<Canvas>();
  const auto dot = Sprite::Create(textures.disc);
  for (int i = 0; i < 300; ++i) {
    SceneObject& o = e.CreateObject("Dot", &canvas);
    o.SetAnchoredPosition({-500.0f + 3 * i, -200.0f + (i % 17) * 20});
    o.SetAnchoredSize({24, 24});
    o.Add<Image>().sprite = dot;
  }
  Bits& bits = e.CreateObject("Bits", &canvas).Add<Bits>();
  bits.texture = Strand(28);
  for (int i = 0; i < 2000; ++i) {
    const Vec2 at{static_cast<float>(i % 1000), static_cast<float>(100 + i / 1000 * 50)};
    bits.quads.push_back({at, at + Vec2{8, 8}, {0, 0}, {1, 1}, {240, 220, 200, 230}});
  }
  // Bits flown off the screen are left out.
  for (Vec2 at : {Vec2{-30, 500}, Vec2{1100, 500}, Vec2{500, -20}, Vec2{500, 1930}})
    bits.quads.push_back({at, at + Vec2{8, 8}, {0, 0}, {1, 1}, {240, 220, 200, 230}});
  render.Render(e);
  const SdlGpuRenderBackend::Counts before = gpu.counts();
  render.Render(e);
  const SdlGpuRenderBackend::Counts after = gpu.counts();
  EXPECT_EQ(after.drawCalls - before.drawCalls, 2u) << "the dots, then the burst";
  // A bit of a small texture clear at its right and bottom is one triangle.
  EXPECT_EQ(after.vertices - before.vertices, 300u * 6 + 2000u * 3) << "every dot and every bit on the screen";
  EXPECT_EQ(after.uploads, before.uploads) << "unchanged textures stay on the GPU";

  // Dots under a clip (a scrolled list) are a call of their own.
  SceneObject& list = e.CreateObject("List", &canvas);
  list.SetAnchoredSize({200, 200});
  list.Add<RectClip>();
  SceneObject& inList = e.CreateObject("Dot", &list);
  inList.SetAnchoredSize({24, 24});
  inList.Add<Image>().sprite = dot;
  render.Render(e);
  const SdlGpuRenderBackend::Counts clipped = gpu.counts();
  EXPECT_EQ(clipped.drawCalls - after.drawCalls, 3u);
}

// A picture decoded from a file frees its CPU pixels once the GPU holds it,
// and decodes them again only when something reads them.
TEST_F(GpuDrawing, AFilesPictureLeavesTheCpuOnceUploaded) {
  Engine e;
  RenderSystem& render = e.EmplaceSystem<RenderSystem>(std::make_unique<SdlRenderBackend>());
  render.SetBackend(std::make_unique<SdlGpuRenderBackend>(window->screen()));
  auto& gpu = static_cast<SdlGpuRenderBackend&>(render.backend());
  auto picture = std::make_shared<Texture>(*DecodePngLater(EncodePng(*textures.picture)));
  SceneObject& canvas = e.CreateObject("Canvas");
  canvas.Add<Canvas>();
  SceneObject& o = e.CreateObject("Picture", &canvas);
  o.SetAnchoredSize({1080, 1920});
  o.Add<Image>().sprite = Sprite::Create(picture);
  render.Render(e);
  EXPECT_FALSE(picture->made());
  const std::uint64_t uploads = gpu.uploads();
  render.Render(e);
  EXPECT_EQ(gpu.uploads(), uploads);
  EXPECT_FALSE(picture->made()) << "drawn from the GPU's copy";
  const Rgba8 shown = render.CaptureScreen({{0, 0}, {1080, 1920}}).GetPixel32(801, 1201);
  const Rgba8 texel = textures.picture->GetPixel32(400, 600);
  EXPECT_NEAR(shown.r, texel.r, 3);
  EXPECT_NEAR(shown.b, texel.b, 3);
  EXPECT_EQ(picture->GetPixel32(400, 600), texel);

  // Destroyed, it leaves the GPU at the next frame, not when unused for a while.
  const std::size_t held = gpu.uploadedTextureCount();
  o.Get<Image>()->sprite.reset();
  picture.reset();
  render.Render(e);
  EXPECT_EQ(gpu.uploadedTextureCount(), held - 1);
}

// A photo known to come (the win panel's, after its pause): the pictures in
// its square that went to the small window at half size are decoded on the
// worker beforehand and the texels the photo shows copied whole-size as
// soon as they are made, so the capture's frame decodes nothing, and what
// it then shows is what it shows without them made ahead. A picture
// outside the square, and any under a backend that captures from what it
// holds, are left alone; no whole picture's pixels stay.
TEST_F(GpuDrawing, APhotoComingHasItsPicturesDecodedAheadAndItsFrameDecodesNone) {
  const Rect photo{{162, 730}, {756, 756}};
  const auto inside = EncodePng(*Picture(1080, 1920)), outside = EncodePng(*Picture(1080, 300));
  const auto middle = EncodePng(*Strand(600));
  Texture shots[2];
  for (int ahead = 0; ahead < 2; ++ahead) {
    Engine e;
    RenderSystem& render = e.EmplaceSystem<RenderSystem>(std::make_unique<SdlRenderBackend>());
    auto back = std::make_shared<Texture>(*DecodePngLater(inside));
    auto top = std::make_shared<Texture>(*DecodePngLater(outside));
    SceneObject& canvas = e.CreateObject("Canvas");
    canvas.Add<Canvas>();
    SceneObject& b = e.CreateObject("Background", &canvas);
    b.SetAnchoredSize({1080, 1920});
    b.Add<Image>().sprite = Sprite::Create(back);
    SceneObject& t = e.CreateObject("Top", &canvas);
    t.SetAnchoredPosition({0, 800});
    t.SetAnchoredSize({1080, 300});
    t.Add<Image>().sprite = Sprite::Create(top);
    auto face = std::make_shared<Texture>(*DecodePngLater(middle));
    SceneObject& f = e.CreateObject("Face", &canvas);
    f.SetAnchoredSize({500, 500});
    f.SetLocalRotation(10);
    f.Add<Image>().sprite = Sprite::Create(face);
    render.Render(e);
    render.PrepareCapture(e, photo, 60);
    EXPECT_EQ(render.predecoding(), 0u) << "the software backend captures from its own copies";

    render.SetBackend(std::make_unique<SdlGpuRenderBackend>(window->screen()));
    render.Render(e);
    ASSERT_EQ(static_cast<SdlGpuRenderBackend&>(render.backend()).textureShrink(), 2);
    ASSERT_FALSE(back->made());
    ASSERT_FALSE(face->made());
    if (ahead) {
      render.PrepareCapture(e, photo, 60);
      EXPECT_EQ(render.predecoding(), 1u) << "one picture's pixels at a time";
      render.FinishPredecoding();
      EXPECT_TRUE(back->made() != face->made());
      EXPECT_FALSE(top->made()) << "outside the photo";
      for (int frame = 0; frame < 5; ++frame) {  // the pause
        render.Render(e);
        render.FinishPredecoding();
      }
      EXPECT_FALSE(back->made() || face->made()) << "only the part the photo shows is kept, on the GPU";
      EXPECT_EQ(render.predecoding(), 0u);
    }
    const std::uint64_t madeBefore = Texture::MadeAtUse();
    shots[ahead] = render.CaptureScreen(photo);
    if (ahead)
      EXPECT_EQ(Texture::MadeAtUse(), madeBefore) << "the capture's frame decoded a picture";
    else
      EXPECT_GT(Texture::MadeAtUse(), madeBefore) << "unprepared, the capture decodes the picture";
    EXPECT_FALSE(back->made()) << "the capture lets the whole-size pixels go";
    // The copies made ahead served one capture: a later one decodes again.
    if (ahead) {
      render.Render(e);
      render.Render(e);
      const std::uint64_t later = Texture::MadeAtUse();
      render.CaptureScreen(photo);
      EXPECT_GT(Texture::MadeAtUse(), later);
    }
  }
  EXPECT_EQ(shots[0].pixels().size(), shots[1].pixels().size());
  EXPECT_TRUE(std::equal(shots[0].pixels().begin(), shots[0].pixels().end(), shots[1].pixels().begin()));
}

}  // namespace
}  // namespace engine
