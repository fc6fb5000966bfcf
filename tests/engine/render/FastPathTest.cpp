#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "RenderFixture.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/CachedLayer.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/Text.h"

namespace engine::test {
namespace {

// A texture with alpha and detail: soft stripes over a gradient.
std::shared_ptr<Texture> Detailed(int w, int h) {
  auto t = std::make_shared<Texture>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t->SetPixel(x, y, {x / float(w), y / float(h), (x + y) % 7 / 7.0f, 0.3f + 0.7f * ((x / 3) % 2)});
  return t;
}

int MaxDifference(const Texture& a, const Texture& b) {
  int worst = 0;
  for (std::size_t i = 0; i < a.pixels().size(); ++i) worst = std::max(worst, std::abs(a.pixels()[i] - b.pixels()[i]));
  return worst;
}

// The fast paths for rectangles (a texel-for-pixel blend, a scaled copy, a
// sampled scale, an opaque copy) draw what the general triangle path draws:
// turned a thousandth of a degree, the corners leave the axes.
TEST(FastPaths, RectanglesMatchTheTrianglePath) {
  struct Case {
    const char* what;
    Vec2 size;
    Color tint;
    TextureFormat format;
    bool margins = false;  // clear texels at the ends of the rows, as round sprites have
  } cases[] = {
      {"at its size", {40, 30}, Color::White(), TextureFormat::RGBA32},
      {"tinted at its size", {40, 30}, {0.5f, 0.8f, 1, 0.6f}, TextureFormat::RGBA32},
      {"scaled up", {130, 70}, {1, 1, 1, 0.8f}, TextureFormat::RGBA32},
      {"scaled down", {23, 17}, Color::White(), TextureFormat::RGBA32},
      {"opaque, scaled", {90, 45}, {0.9f, 0.7f, 0.5f, 1}, TextureFormat::RGB24},
      {"clear margins, at its size", {40, 30}, {0.5f, 0.8f, 1, 0.6f}, TextureFormat::RGBA32, true},
      {"clear margins, scaled", {70, 50}, Color::White(), TextureFormat::RGBA32, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto texture = Detailed(40, 30);
    if (c.margins)
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
          if (x < y / 2 || x >= 38 - y % 9 || y == 12) texture->SetPixel(x, y, Color::Clear());
    if (c.format == TextureFormat::RGB24) {
      Texture opaque(40, 30, TextureFormat::RGB24);
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) opaque.SetPixel(x, y, texture->GetPixel(x, y));
      *texture = opaque;
    }
    auto sprite = Sprite::Create(texture);
    Texture frames[2];
    for (int fan = 0; fan < 2; ++fan) {
      Scene s({400, 400});
      s.render.SetBackend(std::make_unique<SdlRenderBackend>(false));  // a kept frame would skip the second
      s.render.clearColor = {0.2f, 0.3f, 0.4f, 1};
      Image& image = s.AddImage("I", {0, 0}, c.size, c.tint);
      image.sprite = sprite;
      if (fan) image.object().SetLocalRotation(0.001f);
      s.Draw();
      frames[fan] = s.Draw();  // the second frame uses the scaled copies
    }
    EXPECT_LE(MaxDifference(frames[0], frames[1]), 2);
  }
}

// A row of a sprite is blended several pixels at a time: rows of every
// length (whole groups, ragged ends, shorter than a group) and every kind of
// tint leave what the pixels blended one by one (rectangles a pixel wide)
// leave, over see-through pixels too.
TEST(FastPaths, RowsOfAnyLengthBlendAsPixelByPixel) {
  Texture texture = *Detailed(24, 4);
  for (int x = 5; x < 24; x += 7) texture.SetPixel(x, 1, Color::Clear());  // clear texels here and there
  RasterImage image;
  image.Assign(texture);
  const Rgba8 tints[] = {{255, 255, 255, 255}, {255, 255, 255, 128}, {128, 204, 255, 153}, {77, 230, 51, 255}};
  std::vector<std::uint32_t> below(32 * 4);
  for (std::size_t i = 0; i < below.size(); ++i) {
    const auto a = static_cast<std::uint32_t>(i % 5 == 0 ? 90 : 255);
    below[i] = (i * 37 % a) | (i * 11 % a) << 8 | (i * 3 % a) << 16 | a << 24;  // premultiplied
  }
  const auto rectangle = [](float x0, float x1, float u0, float u1, Rgba8 c, std::vector<RasterVertex>& out) {
    const RasterVertex tl{x0, 0, u0, 0, c}, tr{x1, 0, u1, 0, c}, br{x1, 4, u1, 1, c}, bl{x0, 4, u0, 1, c};
    for (const RasterVertex& v : {tl, tr, br, tl, br, bl}) out.push_back(v);
  };
  SoftwareRasterizer rasterizer;
  for (const Rgba8 tint : tints)
    for (int width = 1; width <= 20; ++width) {
      SCOPED_TRACE(::testing::Message() << "width " << width << ", alpha " << int(tint.a) << ", red " << int(tint.r));
      std::vector<std::uint32_t> whole = below, columns = below;
      std::vector<RasterVertex> one, many;
      rectangle(3, 3.0f + width, 0, width / 24.0f, tint, one);
      for (int k = 0; k < width; ++k) rectangle(3.0f + k, 4.0f + k, k / 24.0f, (k + 1) / 24.0f, tint, many);
      rasterizer.Draw({whole.data(), 32, 4, 32}, &image, one, {0, 0, 32, 4});
      rasterizer.Draw({columns.data(), 32, 4, 32}, &image, many, {0, 0, 32, 4});
      EXPECT_EQ(whole, columns);
    }
}

// Showing a frame in a window of another size samples it as a textured
// rectangle over the same pixels samples its texture, down or up, with the
// rectangle reaching past the target's edges; and, pinned by hand, two texels
// stretched over four pixels clamp at the ends and mix a quarter and three
// quarters between.
TEST(Stretch, SamplesAsATexturedRectangle) {
  Texture frame(27, 48);
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) frame.SetPixel(x, y, {x % 5 / 4.0f, y % 3 / 2.0f, (x * y) % 11 / 10.0f, 1});
  RasterImage source;
  source.Assign(frame);
  SoftwareRasterizer rasterizer;
  const RasterRect tos[] = {{0, 0, 13, 23}, {3, 2, 11, 20}, {0, 0, 27, 48}, {1, 0, 41, 70}, {-5, -7, 30, 50}};
  for (const RasterRect& to : tos) {
    SCOPED_TRACE(::testing::Message() << "into " << to.x0 << "," << to.y0 << " - " << to.x1 << "," << to.y1);
    std::vector<std::uint32_t> stretched(24 * 40, 7), drawn(24 * 40, 7);
    SoftwareRasterizer::Stretch({stretched.data(), 24, 40, 24}, to, source);
    const auto x0 = float(to.x0), y0 = float(to.y0), x1 = float(to.x1), y1 = float(to.y1);
    const Rgba8 white{255, 255, 255, 255};
    const RasterVertex tl{x0, y0, 0, 0, white}, tr{x1, y0, 1, 0, white}, br{x1, y1, 1, 1, white},
        bl{x0, y1, 0, 1, white};
    const RasterVertex corners[] = {tl, tr, br, tl, br, bl};
    rasterizer.Draw({drawn.data(), 24, 40, 24}, &source, corners, {0, 0, 24, 40});
    EXPECT_EQ(stretched, drawn);
  }
  Texture two(2, 1);
  two.SetPixel(0, 0, {0, 0, 0, 1});
  two.SetPixel(1, 0, {1, 1, 1, 1});
  source.Assign(two);
  std::vector<std::uint32_t> row(4);
  SoftwareRasterizer::Stretch({row.data(), 4, 1, 4}, {0, 0, 4, 1}, source);
  const int want[] = {0, 64, 191, 255};
  for (int x = 0; x < 4; ++x) EXPECT_NEAR(int(row[x] & 255), want[x], 1) << "pixel " << x;
}

// A backend that draws rectangles as their triangles.
class QuadsAsTriangles : public SdlRenderBackend {
 public:
  void DrawQuads(const Texture* texture, std::span<const Quad> quads, const PixelRect* clip) override {
    RenderBackend::DrawQuads(texture, quads, clip);
  }
};

// Rectangles handed over as such draw what their triangles draw: on whole
// pixels (copies, at the texture's size or scaled), between pixels, clipped,
// empty, faded.
TEST(FastPaths, QuadsDrawWhatTheirTrianglesDraw) {
  Texture texture = *Detailed(16, 16);
  const Rgba8 white{255, 255, 255, 255}, faded{200, 120, 255, 90};
  const std::vector<Quad> quads = {
      {{10, 10}, {26, 26}, {0, 0}, {1, 1}, white},                 // texel for pixel
      {{40, 12}, {52, 24}, {0, 0}, {1, 1}, faded},                 // scaled down, whole pixels
      {{60, 30}, {91, 61}, {0, 0}, {1, 1}, white},                 // scaled up
      {{20, 50}, {36, 66}, {1, 1}, {0, 0}, white},                 // turned over
      {{70.4f, 5.3f}, {82.6f, 17.5f}, {0, 0}, {1, 1}, faded},      // between pixels
      {{30, 30}, {30, 40}, {0, 0}, {1, 1}, white},                 // empty
      {{5, 70}, {25, 90}, {0.25f, 0.25f}, {0.75f, 0.75f}, white},  // part of the texture
  };
  const PixelRect clip{15, 8, 60, 70};
  SdlRenderBackend quick;
  QuadsAsTriangles triangles;
  for (int frame = 0; frame < 3; ++frame)  // the first frame samples, later ones use copies
    for (const PixelRect* c : {static_cast<const PixelRect*>(nullptr), &clip}) {
      SCOPED_TRACE(::testing::Message() << "frame " << frame << (c ? ", clipped" : ""));
      Texture shown[2] = {Texture(100, 100), Texture(100, 100)};
      int k = 0;
      for (SdlRenderBackend* b : {static_cast<SdlRenderBackend*>(&quick), static_cast<SdlRenderBackend*>(&triangles)}) {
        b->BeginFrame(100, 100, {0.2f, 0.3f, 0.4f, 1});
        for (const Quad& q : quads) b->DrawQuads(&texture, std::span(&q, 1), c);
        b->DrawQuads(&texture, quads, c);                           // one between pixels: all as triangles
        b->DrawQuads(&texture, std::span(quads).subspan(0, 4), c);  // all copies
        b->DrawQuads(nullptr, std::span(quads).subspan(1, 2), c);   // plain colour
        b->EndFrame();
        ASSERT_TRUE(b->ReadPixels({0, 0, 100, 100}, shown[k++], 0, 0));
      }
      EXPECT_EQ(MaxDifference(shown[0], shown[1]), 0);
    }
}

// A frame whose first draw is an opaque picture over all of it is not
// cleared first; any other first draw (a picture with a gap, with alpha, or
// none at all) gets the clear colour under it, also after such a frame.
TEST(FastPaths, TheClearIsLeftOutOnlyUnderAnOpaqueFullFrame) {
  Scene s({108, 192});  // a tenth of the layout size
  s.render.clearColor = kGreen;
  auto opaque = std::make_shared<Texture>(108, 192, TextureFormat::RGB24);
  opaque->Fill(kRed);
  Image& back = s.AddImage("Back", {0, 0}, {1080, 1920}, Color::White());
  back.sprite = Sprite::Create(opaque);
  struct Case {
    const char* what;
    Vec2 size;
    float alpha;
    bool shown;
    int green;  // pixels of the clear colour
  } cases[] = {
      {"covers the frame", {1080, 1920}, 1, true, 0},
      {"a column short each side", {1060, 1920}, 1, true, 2 * 192},
      {"see-through", {1080, 1920}, 0.5f, true, 0},
      {"covers it again", {1080, 1920}, 1, true, 0},
      {"nothing drawn", {1080, 1920}, 1, false, 108 * 192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    back.object().SetAnchoredSize(c.size);
    back.color = {1, 1, 1, c.alpha};
    back.object().SetActive(c.shown);
    const Texture frame = s.Draw();
    EXPECT_EQ(FindColor(frame, {0, 255, 0, 255}).count, c.green);
    // Half red over the clear colour, not over the frame before.
    if (c.alpha < 1) {
      EXPECT_EQ(Find(frame, [](Rgba8 p) { return p.r > 100 && p.g > 100; }).count, 108 * 192);
    }
  }
}

// A kept frame, drawn again only in the squares whose draws changed, shows
// what a frame drawn whole shows, whatever changes from one frame to the next.
TEST(FastPaths, AKeptFrameShowsWhatAWholeFrameShows) {
  Scene scene({540, 960});
  RenderSystem whole(std::make_unique<SdlRenderBackend>(false));
  auto dot = Sprite::Create(Detailed(16, 16));
  scene.AddImage("Back", {0, 0}, {1000, 1800}, {0.9f, 0.8f, 0.7f, 1});
  for (int i = 0; i < 12; ++i)
    scene.AddImage("Dot", {-300.0f + 55 * i, 100.0f + 19 * (i % 3)}, {70, 70}, Color::White()).sprite = dot;
  Text& label = scene.Element("Label", {0, -400}, {600, 100}).Add<Text>();
  label.text = "Snip 123";
  label.fontSize = 60;
  auto& backend = static_cast<SdlRenderBackend&>(scene.render.backend());
  scene.Draw();
  struct Change {
    const char* what;
    void (*apply)(Scene&);
  } changes[] = {
      {"nothing", [](Scene&) {}},
      {"a dot moves",
       [](Scene& s) {
         s.engine.Find("Dot")->SetAnchoredPosition({-200, -200});
       }},
      {"nothing after a move", [](Scene&) {}},
      {"a colour",
       [](Scene& s) {
         s.engine.Find("Dot")->Get<Image>()->color = {1, 0, 0, 0.5f};
       }},
      {"a dot hidden", [](Scene& s) { s.engine.Find("Dot")->SetActive(false); }},
      {"a text", [](Scene& s) { s.engine.Find("Label")->Get<Text>()->text = "Snip 124"; }},
      {"a texture's pixels",
       [](Scene& s) {
         s.engine.Find("Dot")->Get<Image>()->sprite->texture()->SetPixel(3, 3, {1, 1, 0, 1});
       }},
      {"the background gone", [](Scene& s) { s.engine.Find("Back")->Get<Image>()->SetEnabled(false); }},
      {"the clear colour",
       [](Scene& s) {
         s.render.clearColor = {0.1f, 0.2f, 0.3f, 1};
       }},
      {"the background back", [](Scene& s) { s.engine.Find("Back")->Get<Image>()->SetEnabled(true); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.apply(scene);
    whole.clearColor = scene.render.clearColor;
    const std::uint64_t before = backend.squaresDrawn();
    const Texture kept = scene.Draw();
    if (std::string_view(c.what).starts_with("nothing")) {
      EXPECT_EQ(backend.squaresDrawn(), before) << "nothing changed, nothing drawn";
    }
    whole.Render(scene.engine);
    EXPECT_EQ(MaxDifference(kept, whole.CaptureScreen({{0, 0}, scene.engine.screenSize()})), 0);
  }
}

// A kept layer shows what drawing without it shows, and is drawn again
// exactly when something in it changes: in part when a few draws change
// (only where they were and are), whole when it is new.
TEST(CachedLayers, SameFramesAndRedrawnOnlyOnChange) {
  Scene plain({540, 960}), layered({540, 960});
  auto dot = Sprite::Create(Detailed(16, 16));
  for (Scene* s : {&plain, &layered}) {
    SceneObject& root = s->Element("Root", {0, 0}, {600, 600});
    if (s == &layered) root.Add<CachedLayer>();
    s->AddImage("Back", {0, 0}, {500, 300}, {0.1f, 0.6f, 0.3f, 0.7f}, &root);
    for (int i = 0; i < 12; ++i)  // overlapping dots, as hair
      s->AddImage("Dot", {-150.0f + 27 * i, 20.0f + 9 * (i % 3)}, {60, 60}, Color::White(), &root).sprite = dot;
    s->AddImage("Edge", {270, 270}, {40, 40}, {0.9f, 0.2f, 0.4f, 1}, &root);  // the layer's top-right corner
    Text& label = s->Element("Label", {0, -100}, {400, 100}, &root).Add<Text>();
    label.text = "Snip 123";
    label.fontSize = 60;
  }
  auto& backend = static_cast<SdlRenderBackend&>(layered.render.backend());
  auto redraws = [&] { return backend.layerRedraws() + backend.layerPartRedraws() + backend.layerDirectDraws(); };
  auto same = [&](const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(MaxDifference(plain.Draw(), layered.Draw()), 0);
  };
  same("first frame");
  const std::uint64_t drawn = redraws();
  same("nothing changed");
  same("nothing changed again");
  EXPECT_EQ(redraws(), drawn);

  struct Change {
    const char* what;
    void (*apply)(Scene&);
  } changes[] = {
      {"a colour",
       [](Scene& s) {
         s.engine.Find("Back")->Get<Image>()->color = {1, 0, 0, 0.5f};
       }},
      {"a position",
       [](Scene& s) {
         s.engine.Find("Dot")->SetAnchoredPosition({-60, 40});
       }},
      {"a dot cut", [](Scene& s) { s.engine.Find("Dot")->SetActive(false); }},
      {"the outermost draw cut (the layer shrinks)", [](Scene& s) { s.engine.Find("Edge")->SetActive(false); }},
      {"a text", [](Scene& s) { s.engine.Find("Label")->Get<Text>()->text = "Snip 124"; }},
      {"a texture's pixels",
       [](Scene& s) {
         s.engine.Find("Dot")->Get<Image>()->sprite->texture()->SetPixel(3, 3, {1, 1, 0, 1});
       }},
      {"an object switched off", [](Scene& s) { s.engine.Find("Back")->SetActive(false); }},
  };
  for (const Change& c : changes) {
    const std::uint64_t before = redraws();
    c.apply(plain);
    c.apply(layered);
    same(c.what);
    EXPECT_EQ(redraws(), before + 1) << c.what;
  }
  EXPECT_GE(backend.layerPartRedraws(), 4u) << "a colour, a position, two cuts: each in part";
  EXPECT_GE(backend.layerDirectDraws(), 1u) << "most of it changed in two frames running: drawn, not kept";
  // Held still again, it is kept again: drawn once more, then only put on the frame.
  const std::uint64_t moving = redraws();
  same("still after the changes");
  same("still again");
  EXPECT_EQ(redraws(), moving + 1);
  // Switched off, the layer's subtree is drawn as usual.
  layered.engine.Find("Root")->Get<CachedLayer>()->SetEnabled(false);
  same("layer off");
}

// A backend that keeps no layers, as a GPU one.
class NoLayers : public SdlRenderBackend {
 public:
  bool KeepsLayers() const override { return false; }
};

// Particles inside a layer change every frame: they fly above all of it
// (over a later sibling that covers them), so that the rest of the layer can
// be kept, and a backend that keeps no layers draws them there too.
// A layer that only moves (a customer sliding in from off the screen, a
// panel sliding) is put at whole pixels while it moves, on every backend
// alike, and a backend that keeps layers puts its kept picture at the new
// place instead of drawing it again at each fraction of a pixel; the part
// that was off the screen is in the picture already. Held still again, it
// is drawn at its exact place once more.
TEST(CachedLayers, ALayerThatOnlyMovesIsPutFromItsKeptPictureAtWholePixels) {
  Scene keeping({540, 960});
  Scene drawing({540, 960});
  drawing.render.SetBackend(std::make_unique<NoLayers>());
  auto dot = Sprite::Create(Detailed(16, 16));
  for (Scene* s : {&keeping, &drawing}) {
    SceneObject& root = s->Element("Root", {-700, 0}, {600, 600});
    root.Add<CachedLayer>();
    s->AddImage("Back", {0, 0}, {500, 300}, {0.1f, 0.6f, 0.3f, 0.8f}, &root);
    // Off the half pixels: there the last bit of a float alone would move a
    // sampled texel between the kept picture and a fresh draw.
    for (int i = 0; i < 12; ++i)
      s->AddImage("Dot", {-150.3f + 27 * i, 20.3f + 9 * (i % 3)}, {60, 60}, Color::White(), &root).sprite = dot;
    Text& label = s->Element("Label", {0.3f, -100.3f}, {400, 100}, &root).Add<Text>();
    label.text = "Snip 123";
    label.fontSize = 60;
  }
  auto& backend = static_cast<SdlRenderBackend&>(keeping.render.backend());
  auto redraws = [&] { return backend.layerRedraws() + backend.layerPartRedraws() + backend.layerDirectDraws(); };
  auto same = [&](const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_LE(MaxDifference(keeping.Draw(), drawing.Draw()), 2);
  };
  same("off the screen, still");
  // Mostly off the left edge at first; 7.3 layout units a frame, 3.65 pixels on this half-size screen.
  for (int frame = 1; frame <= 16; ++frame) {
    for (Scene* s : {&keeping, &drawing}) s->engine.Find("Root")->SetAnchoredPosition({-700 + 7.3f * frame, 0});
    same("moving in, frame " + std::to_string(frame));
  }
  EXPECT_LE(redraws(), 3u) << "drawn when new and when it began to move, then only put at each new place";
  EXPECT_GE(backend.layerMoves(), 14u);
  // A cut while it moves draws it again; moving on, it is put from its picture again.
  for (Scene* s : {&keeping, &drawing}) s->engine.Find("Dot")->SetActive(false);
  for (int frame = 17; frame <= 20; ++frame) {
    for (Scene* s : {&keeping, &drawing}) s->engine.Find("Root")->SetAnchoredPosition({-700 + 7.3f * frame, 0});
    same("moving on after a cut, frame " + std::to_string(frame));
  }
  const std::uint64_t moved = redraws();
  EXPECT_LE(moved, 5u);
  same("still again");
  same("still again, kept");
  EXPECT_EQ(redraws(), moved + 1) << "drawn once at its exact place";
}

TEST(CachedLayers, ParticlesInsideALayerFlyAboveAllOfItOnEveryBackend) {
  Scene keeping({540, 960});
  Scene drawing({540, 960});
  drawing.render.SetBackend(std::make_unique<NoLayers>());
  for (Scene* s : {&keeping, &drawing}) {
    s->engine.EmplaceSystem<ParticleRandom>(s->engine.random());
    SceneObject& root = s->Element("Root", {0, 0}, {600, 600});
    root.Add<CachedLayer>();
    s->AddImage("Back", {0, 0}, {500, 300}, {0.1f, 0.1f, 0.6f, 1}, &root);
    ParticleSystem& burst = s->Element("Burst", {0, 0}, {10, 10}, &root).Add<ParticleSystem>();
    burst.startColor = kRed;
    burst.burstCount = 6;
    burst.lifetime = 5;
    burst.minStartSpeed = burst.maxStartSpeed = 40;
    burst.minStartSize = burst.maxStartSize = 30;
    burst.gravity = {};
    s->AddImage("Cover", {0, 0}, {300, 300}, kGreen, &root);  // over the whole burst
    burst.Play();
  }
  auto& backend = static_cast<SdlRenderBackend&>(keeping.render.backend());
  const auto reddish = [](Rgba8 p) { return p.r > 200 && p.g < 40; };
  for (int frame = 0; frame < 6; ++frame) {
    SCOPED_TRACE(frame);
    const Texture kept = keeping.Draw(), drawn = drawing.Draw();
    EXPECT_GE(Find(kept, reddish).count, 15 * 15) << "the particles over the cover";
    EXPECT_GT(FindColor(kept, {0, 255, 0, 255}).count, 0) << "the cover around them";
    EXPECT_EQ(MaxDifference(kept, drawn), 0);
  }
  EXPECT_EQ(backend.layerRedraws() + backend.layerPartRedraws() + backend.layerDirectDraws(), 1u)
      << "the layer drawn once: the flying particles are not part of it";
}

}  // namespace
}  // namespace engine::test
